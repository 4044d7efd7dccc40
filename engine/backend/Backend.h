#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

// A picture made in memory: rows from the top, 4 bytes a pixel (red, green,
// blue, alpha, not premultiplied). Shared, never changed once made, so a
// backend may keep what it made of it for as long as the image lives.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// A label's lines in its font, made when the text or font changes and never
// changed after.
struct TextBlock {
    std::vector<std::string> lines;
    std::string fontName;
};

// What the scene graph asks a backend to draw, in painter's order. Coordinates
// are design points (origin bottom-left, y up); `transform` maps the command's
// local box (0,0)-(size) to design space.
struct DrawCommand {
    enum class Kind { Picture, Rectangle, Text, PushClip, PopClip };
    Kind kind = Kind::Picture;
    AffineTransform transform;
    Size size;
    Color3B color = Color3B::white();
    uint8_t opacity = 255;

    // Picture: the file, or the image in memory when `pixels` is set, and the
    // part of it shown (pixels, origin top-left). The path is the texture's
    // own, shared, so a frame copies no characters.
    std::shared_ptr<const std::string> picturePath;
    std::shared_ptr<const PixelImage> pixels;
    Rect sourceRect;
    bool flipX = false;
    bool flipY = false;
    bool grey = false;  // drawn through the grey shader

    // Text: lines already wrapped (the label's own block, shared, and a new
    // block whenever its text or font changes, so a backend may key what it
    // renders of them on the block), with the font size and alignment.
    std::shared_ptr<const TextBlock> text;
    float fontSize = 0;
    float lineHeight = 0;
    int horizontalAlignment = 0;  // 0 left, 1 centre, 2 right

    // PushClip: the clip rectangle in design space, already intersected with
    // the enclosing one. PopClip: the enclosing clip that applies again, if any.
    Rect clip;
    bool clipActive = false;

    // Empty when not set.
    const std::string& picture() const { return picturePath ? *picturePath : noText(); }
    const std::vector<std::string>& lines() const { return text ? text->lines : noLines(); }
    const std::string& fontName() const { return text ? text->fontName : noText(); }

private:
    static const std::string& noText() {
        static const std::string empty;
        return empty;
    }
    static const std::vector<std::string>& noLines() {
        static const std::vector<std::string> empty;
        return empty;
    }
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
enum class VerticalTextAlignment { Top = 0, Center = 1, Bottom = 2 };

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<float> lineWidths;
    float lineHeight = 0;
    Size size;  // widest line x lines * lineHeight
};

// Where the design space lies on the frame. The director computes it from its
// resolution policy each frame and hands it to render(), so a backend never
// asks the core how to draw.
struct FrameMapping {
    float scaleX = 1, scaleY = 1;  // frame pixels per design point
    Point offset;                  // the design origin's pixel, from the frame's bottom-left, y up
    Size frameSize;                // the frame in pixels

    // A design point (origin bottom-left, y up) in frame pixels (origin
    // top-left, y down).
    Point designToFrame(const Point& design) const {
        return Point(offset.x + design.x * scaleX,
                     frameSize.height - (offset.y + design.y * scaleY));
    }
};

// One input event from a window or a test. A touch's location is in frame
// pixels (origin top-left, y down); the director turns it into design points.
struct InputEvent {
    enum class Kind {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        BackKey,
        MenuKey,
        Acceleration,
        Text,
        DeleteBackward,
        Return,
        Composition
    };
    Kind kind = Kind::TouchBegan;
    int touchId = 0;
    Point location;
    float ax = 0, ay = 0, az = 0;
    // Text: committed text (UTF-8). Composition: what the input method is
    // composing, not yet committed; empty when the composition ends.
    std::string text;
};

// The contract between the engine and a platform backend: time and input come
// in, draw commands, text metrics, picture sizes and message boxes go out. It
// runs one way: the core calls the backend, never the reverse; what a backend
// needs for a call comes with it. Whoever owns a backend installs it
// (Director::setBackend) and uninstalls it before it goes.
class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;

    // Window size in pixels (the design space is mapped onto it).
    virtual Size frameSize() const = 0;
    // Appends the input that arrived since the last call, touches in frame pixels.
    virtual void pollInput(std::vector<InputEvent>& out) = 0;
    // Lays out `text` in `fontName` at `fontSize`; a positive wrapWidth wraps.
    virtual TextLayout layoutText(const std::string& text, const std::string& fontName,
                                  float fontSize, float wrapWidth) = 0;
    // Pixel size of a picture file; false when it is missing or unreadable.
    virtual bool pictureSize(const std::string& fullPath, Size& out) = 0;
    // Draws one frame's commands, placed on the frame by `mapping`.
    virtual void render(const std::vector<DrawCommand>& commands, const FrameMapping& mapping) = 0;
    virtual void showMessageBox(const std::string& message, const std::string& title) = 0;
    // Typed text wanted or not: the core turns it on while the soft keyboard
    // is open and off when it closes. `fieldRect` is the attached text field's
    // box in frame pixels (origin top-left, y down), where the input method
    // should show its candidates; empty when off.
    virtual void setTextInput(bool on, const Rect& fieldRect) {
        (void)on;
        (void)fieldRect;
    }
    // Whether the user closed the window (the director then ends).
    virtual bool quitRequested() const { return false; }
};

}  // namespace eng
