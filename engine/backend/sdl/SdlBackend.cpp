/*
 * Connects a window or an off-screen surface to an SDL renderer and passes the engine's calls on
 * to helpers for fonts, pictures, text and input. Each factory makes the drawing target first,
 * then the renderer, then runs finishSetup(), which builds the helpers that need that renderer. A
 * null window_ marks the off-screen mode, in which input, text entry and message boxes are cut
 * short. Sizes and positions cross between window units and frame pixels in windowToFrame() and
 * its inverse.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlPainter.h"
#include "engine/backend/sdl/SdlPictures.h"
#include "engine/backend/sdl/SdlTextTextures.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// SDL falls back to drivers that show nothing; those count as a display only
// when asked for by name (SDL_VIDEODRIVER).
bool showsOnScreen(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
}  // namespace

// Fonts need no renderer, so they exist from the start; the other helpers wait for finishSetup().
SdlBackend::SdlBackend() : fonts_(std::make_unique<SdlFonts>()) {}

SdlBackend::~SdlBackend() {
    // Textures go before their renderer, the renderer before its target.
    painter_.reset();
    texts_.reset();
    pictures_.reset();
    // Each handle is tested because a factory that gives up halfway destroys a backend with only
    // some of them set.
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
    // The off-screen factory does not start the video subsystem, so it must not be shut down on
    // its behalf.
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<SdlBackend> SdlBackend::createWindow(const std::string& title, int width,
                                                     int height) {
    // Compositions longer than an SDL_TEXTEDITING event holds come whole.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("sdl: no display: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    backend->videoStarted_ = true;
    // SDL_GetHint also reads the environment variable, so SDL_VIDEODRIVER=offscreen passes this
    // check, while the same driver reached by SDL's own fallback is refused.
    if (!showsOnScreen(SDL_GetCurrentVideoDriver()) && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        log("sdl: no display (only the %s video driver)", SDL_GetCurrentVideoDriver());
        return nullptr;
    }
    backend->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE);
    if (!backend->window_) {
        log("sdl: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    // A GPU when there is one; the software renderer keeps a machine without
    // one playable.
    backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!backend->renderer_) {
        log("sdl: no accelerated renderer (%s), drawing in software", SDL_GetError());
        backend->renderer_ = SDL_CreateRenderer(backend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!backend->renderer_) {
        log("sdl: cannot draw in the window: %s", SDL_GetError());
        return nullptr;
    }
    // SDL starts text input with the video; it waits for a field here.
    SDL_StopTextInput();
    backend->finishSetup();
    return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::createOffscreen(int width, int height) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    // The software renderer draws into this surface without owning it, so the backend keeps the
    // pointer and frees it after the renderer.
    backend->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!backend->surface_) {
        log("sdl: cannot make an off-screen surface: %s", SDL_GetError());
        return nullptr;
    }
    backend->renderer_ = SDL_CreateSoftwareRenderer(backend->surface_);
    if (!backend->renderer_) {
        log("sdl: cannot draw off-screen: %s", SDL_GetError());
        return nullptr;
    }
    backend->finishSetup();
    return backend;
}

void SdlBackend::finishSetup() {
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    // If the renderer cannot be queried it is treated as not being software, and render() then
    // passes no target surface.
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
    pictures_ = std::make_unique<SdlPictures>(renderer_, software_);
    texts_ = std::make_unique<SdlTextTextures>(renderer_, software_);
    // Built last because it is handed the other three helpers, which must outlive it; the
    // destructor resets it first for the same reason.
    painter_ = std::make_unique<SdlPainter>(renderer_, *fonts_, *pictures_, *texts_);
    if (known) {
        Size size = frameSize();
        const char* driver = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
        log("sdl: %s%s, %s renderer, %.0f x %.0f pixels", window_ ? "window on " : "off-screen",
            driver ? driver : "", info.name, size.width, size.height);
    }
}

Size SdlBackend::frameSize() const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        return Size();
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// SDL's window units differ from renderer pixels on a high-density screen.
Point SdlBackend::windowToFrame(float windowX, float windowY) const {
    // Example: a window of 800 x 480 units with 1600 x 960 pixels gives a scale of 2 on both axes,
    // so (100, 50) becomes (200, 100). A window side of 0 falls back to a scale of 1 instead of
    // dividing by zero. It needs a window, and its callers are reached only when there is one.
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    Size pixels = frameSize();
    float sx = w > 0 ? pixels.width / static_cast<float>(w) : 1.0f;
    float sy = h > 0 ? pixels.height / static_cast<float>(h) : 1.0f;
    return Point(windowX * sx, windowY * sy);
}

void SdlBackend::framePixelToWindow(float& sx, float& sy) const {
    // The mapping has no offset, so converting (1, 1) yields the two scales themselves, and their
    // reciprocals lead back. With twice as many pixels as units the result is 0.5; a frame size of
    // 0 gives 1.
    Point unit = windowToFrame(1, 1);
    sx = unit.x > 0 ? 1 / unit.x : 1;
    sy = unit.y > 0 ? 1 / unit.y : 1;
}

void SdlBackend::setTextInput(bool on, const Rect& fieldRect) {
    if (!window_) {
        return;  // nothing types off-screen
    }
    if (!on) {
        SDL_StopTextInput();
        input_.endComposition();
        return;
    }
    float sx = 1;
    float sy = 1;
    framePixelToWindow(sx, sy);
    SDL_Rect rect;
    // The field arrives in frame pixels but SDL wants window units: at a scale of 0.5, a left edge
    // at 200 becomes 100.
    rect.x = static_cast<int>(std::lround(fieldRect.getMinX() * sx));
    rect.y = static_cast<int>(std::lround(fieldRect.getMinY() * sy));
    rect.w = static_cast<int>(std::lround(fieldRect.size.width * sx));
    rect.h = static_cast<int>(std::lround(fieldRect.size.height * sy));
    SDL_SetTextInputRect(&rect);
    // While a field stays open, further calls only move the rectangle and do not start text input
    // again. On the first call the rectangle is already in place when input starts.
    if (!SDL_IsTextInputActive()) {
        SDL_StartTextInput();
    }
}

void SdlBackend::pollInput(std::vector<InputEvent>& out) {
    if (window_) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        Size windowSize(static_cast<float>(w), static_cast<float>(h));
        auto toFrame = [this](float x, float y) { return windowToFrame(x, y); };
        SDL_Event event;
        // Drains SDL's whole queue, so one call delivers everything that arrived since the last.
        // The window size is read once beforehand for translate(), whereas toFrame reads it anew
        // at each conversion.
        while (SDL_PollEvent(&event)) {
            input_.translate(event, toFrame, windowSize, out);
        }
    }
    // Runs once per poll after the last event, even when there were none and when there is no
    // window.
    input_.endOfEvents(out);
}

TextLayout SdlBackend::layoutText(const std::string& text, const std::string& fontName,
                                  float fontSize, float wrapWidth) {
    return fonts_->layout(text, fontName, fontSize, wrapWidth);
}

bool SdlBackend::pictureSize(const std::string& fullPath, Size& out) {
    // Reading the PNG header avoids decoding the picture. Other formats are loaded in full just
    // for their dimensions, and the pixels are dropped at once.
    if (readPngSize(fullPath, out)) {
        return true;
    }
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        return false;
    }
    out = Size(static_cast<float>(loaded->w), static_cast<float>(loaded->h));
    SDL_FreeSurface(loaded);
    return true;
}

void SdlBackend::render(const std::vector<DrawCommand>& commands, const FrameMapping& mapping) {
    // The software renderer draws on the off-screen surface, or on the
    // window's, which SDL hands to it and to us alike.
    SDL_Surface* target = nullptr;
    // The target stays null on a GPU, or when setSoftwareRaster(false) asks for SDL's own copies.
    if (software_ && softwareRaster_) {
        // SDL replaces the window's surface after a resize, so the pointer is fetched for each
        // frame and not kept.
        target = surface_ ? surface_ : SDL_GetWindowSurface(window_);
    }
    painter_->paint(commands, mapping, target);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::showMessageBox(const std::string& message, const std::string& title) {
    log("message box: [%s] %s", title.c_str(), message.c_str());
    // Off-screen the message is only logged. In a window this call blocks until the box is closed.
    if (window_ && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(),
                                            message.c_str(), window_) != 0) {
        log("sdl: cannot show a message box: %s", SDL_GetError());
    }
}

bool SdlBackend::capture(Screenshot& out) const {
    Size size = frameSize();
    out.width = static_cast<int>(size.width);
    out.height = static_cast<int>(size.height);
    // The cast comes first so that the product is computed as size_t and not int: 800 x 480 takes
    // 1,536,000 bytes.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // A frame without pixels counts as a failure and is not read. RGBA32 means red, green, blue,
    // alpha in memory order on any machine, which is the layout Screenshot::at() expects. On
    // failure out has already been resized and overwritten.
    if (out.rgba.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                                 out.rgba.data(), out.width * 4) != 0) {
        log("sdl: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlBackend::saveScreenshot(const std::string& pngPath) const {
    Screenshot shot;
    if (!capture(shot)) {
        return false;
    }
    // The surface borrows the pixels of shot and does not copy them, so shot must live until the
    // surface is freed; freeing it leaves the buffer alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        shot.rgba.data(), shot.width, shot.height, 32, shot.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("sdl: cannot wrap the frame: %s", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) {
        log("sdl: cannot write %s: %s", pngPath.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace eng
