#pragma once

// The null backend: no window, no sound, nothing drawn. What every test runs
// on (the headless driver installs it), and the launcher's choice without a
// display.
//
// Supports:
// - a frame size of choice (800 x 480 unless set), for the resolution policies;
// - input queued by the test driver, in frame pixels, and delivered at the
//   start of a frame;
// - deterministic text metrics: an ASCII character is half the font size wide,
//   any other character (one UTF-8 sequence) the full font size; a line is
//   1.25 x the font size high; "\n" breaks a line; with a wrap width, a line
//   breaks after its last space that fits, or before the first character that
//   does not fit when it has no space;
// - picture sizes read from the PNG header of the file;
// - message boxes recorded, and the last frame's draw commands and mapping
//   kept (pictures made in memory with their pixels), with a count of the
//   frames rendered;
// - the text-input switch recorded: on or off, the field's rectangle, and how
//   many times the core changed it.
// Does not: draw pixels, play sound (NullAudio records sound).

#include <deque>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

namespace eng {

class NullBackend : public Backend {
public:
    struct MessageBoxCall {
        std::string message;
        std::string title;
    };

    const char* name() const override { return "null"; }
    Size frameSize() const override { return frameSize_; }
    void setFrameSize(const Size& size) { frameSize_ = size; }

    void pushInput(const InputEvent& event) { input_.push_back(event); }
    void pollInput(std::vector<InputEvent>& out) override;

    TextLayout layoutText(const std::string& text, const std::string& fontName, float fontSize,
                          float wrapWidth) override;
    bool pictureSize(const std::string& fullPath, Size& out) override;
    void render(const std::vector<DrawCommand>& commands, const FrameMapping& mapping) override;
    void showMessageBox(const std::string& message, const std::string& title) override;
    void setTextInput(bool on, const Rect& fieldRect) override;

    const std::vector<MessageBoxCall>& messageBoxes() const { return messageBoxes_; }
    void clearMessageBoxes() { messageBoxes_.clear(); }
    unsigned renderedFrames() const { return frames_; }
    // What the last frame rendered drew, and where.
    const std::vector<DrawCommand>& lastFrameCommands() const { return lastCommands_; }
    const FrameMapping& lastMapping() const { return lastMapping_; }
    // The text-input switch as the core last set it.
    bool textInputOn() const { return textInputOn_; }
    const Rect& textInputRect() const { return textInputRect_; }
    unsigned textInputChanges() const { return textInputChanges_; }

    // The measuring rule on its own, for tests and other backends' fallbacks.
    static TextLayout measure(const std::string& text, float fontSize, float wrapWidth);

private:
    Size frameSize_{800, 480};
    std::deque<InputEvent> input_;
    std::vector<MessageBoxCall> messageBoxes_;
    std::vector<DrawCommand> lastCommands_;
    FrameMapping lastMapping_;
    unsigned frames_ = 0;
    bool textInputOn_ = false;
    Rect textInputRect_;
    unsigned textInputChanges_ = 0;
};

// Reads the pixel size from a PNG file's header; false when it is not a PNG.
bool readPngSize(const std::string& path, Size& out);

}  // namespace eng
