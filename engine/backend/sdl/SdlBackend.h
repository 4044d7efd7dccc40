#pragma once

// The SDL2 backend: a window a person can play in, or an off-screen surface
// (SDL's software renderer, no display needed) for screenshots and tests.
//
// Supports:
// - a resizable window, 800 x 480 to start, or an off-screen surface of any
//   size; each frame is drawn with the mapping render() receives (the
//   director's resolution policy: exact fit stretches, no border crops, show
//   all leaves black bars);
// - drawing every command kind (SdlPainter; in software, pictures and text
//   straight onto the target, SdlRaster): pictures loaded with SDL2_image
//   (SdlPictures), grey pictures, colour rectangles, text measured and drawn
//   with SDL_ttf in one CJK-capable font (SdlFonts), clip rectangles;
// - input in frame pixels (SdlInput lists the keys): mouse and finger
//   positions are scaled from SDL's window units to renderer pixels, and the
//   director maps them to design points;
// - typed text only while the core wants it (the soft keyboard is open):
//   SDL text input started then, with its rectangle on the attached field so
//   that a desktop input method (IBus, Fcitx) opens its candidates beside it,
//   and stopped when the keyboard closes; compositions longer than an SDL
//   event holds arrive whole (SDL's extended text-editing events);
// - message boxes through SDL's own when there is a window, always logged;
// - the last frame's pixels, and a PNG of them.
// Does not: play sound (SdlAudio does), wait for vsync (the application loop
// paces frames), take input on the off-screen surface, call into the engine
// (what a call needs comes with it).

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlInput.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

class SdlFonts;
class SdlPainter;
class SdlPictures;
class SdlTextTextures;

// A frame's pixels, rows from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel: red, green, blue, alpha

    Color4B at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
};

class SdlBackend : public Backend {
public:
    // Null (and logged) when there is no display or SDL cannot make a window.
    static std::unique_ptr<SdlBackend> createWindow(const std::string& title, int width,
                                                    int height);
    static std::unique_ptr<SdlBackend> createOffscreen(int width, int height);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    const char* name() const override { return "sdl"; }
    Size frameSize() const override;
    void pollInput(std::vector<InputEvent>& out) override;
    TextLayout layoutText(const std::string& text, const std::string& fontName, float fontSize,
                          float wrapWidth) override;
    bool pictureSize(const std::string& fullPath, Size& out) override;
    void render(const std::vector<DrawCommand>& commands, const FrameMapping& mapping) override;
    void showMessageBox(const std::string& message, const std::string& title) override;
    void setTextInput(bool on, const Rect& fieldRect) override;
    bool quitRequested() const override { return input_.quitRequested(); }

    // The pixels of the last frame drawn (in a window: what the renderer
    // still holds after showing it).
    bool capture(Screenshot& out) const;
    bool saveScreenshot(const std::string& pngPath) const;

    // On a software renderer, pictures and text go straight onto its target
    // (on, the default), or through SDL's own copies as on a GPU (off), to
    // compare the two.
    void setSoftwareRaster(bool on) { softwareRaster_ = on; }

    SDL_Window* window() const { return window_; }
    const SdlFonts& fonts() const { return *fonts_; }

private:
    SdlBackend();
    void finishSetup();
    Point windowToFrame(float windowX, float windowY) const;
    // Window units per frame pixel, across and down.
    void framePixelToWindow(float& sx, float& sy) const;

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the off-screen target
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;  // the renderer draws in software
    bool softwareRaster_ = true;
    std::unique_ptr<SdlFonts> fonts_;
    std::unique_ptr<SdlPictures> pictures_;
    std::unique_ptr<SdlTextTextures> texts_;
    std::unique_ptr<SdlPainter> painter_;
    SdlInput input_;
};

}  // namespace eng
