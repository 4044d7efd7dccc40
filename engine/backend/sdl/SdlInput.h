#pragma once

// Turns SDL events into the engine's input events.
//
// Supports:
// - the left mouse button as touch 0 (press, drag, release), fingers as
//   touches 1, 2, ... (the lowest free number); mouse events that SDL makes up
//   from fingers are dropped, so a finger is one touch;
// - Escape and the Android back key -> back key; F1 and the menu key -> menu
//   key; F2 -> a shake (a jolt and back to rest, one accelerometer reading a
//   frame);
// - committed text -> text (UTF-8; a long commit comes in several events,
//   each its own piece), Backspace (repeating) -> delete backward, Return and
//   keypad Enter -> return;
// - the input method's composition (SDL_TEXTEDITING and the extended
//   SDL_TEXTEDITING_EXT) -> composition, empty when it ends; while a
//   composition is under way Backspace, Return, keypad Enter and Escape are
//   the input method's and reach nothing else;
// - the window closed -> quit requested.
// Does not: other mouse buttons or the wheel, key repeat except Backspace, a
// real accelerometer.

#include <SDL_events.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/backend/Backend.h"

namespace eng {

class SdlInput {
public:
    // Window coordinates (SDL's mouse units, origin top-left) to frame pixels.
    using ToFrame = std::function<Point(float windowX, float windowY)>;

    // Appends what `event` means to the engine, touches in frame pixels.
    // `windowSize` scales finger positions, which SDL gives as fractions of
    // the window.
    void translate(const SDL_Event& event, const ToFrame& toFrame, const Size& windowSize,
                   std::vector<InputEvent>& out);
    // Releases the next pending accelerometer reading, one a frame.
    void endOfEvents(std::vector<InputEvent>& out);
    bool quitRequested() const { return quit_; }
    // Text input went off: whatever was being composed is over.
    void endComposition() { composing_ = false; }

private:
    void touch(InputEvent::Kind kind, int id, const Point& at, std::vector<InputEvent>& out);
    void key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out);
    void composition(const char* text, std::vector<InputEvent>& out);
    int fingerTouchId(SDL_FingerID finger, bool allocate);

    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    std::deque<InputEvent> readings_;
    bool quit_ = false;
    bool composing_ = false;
};

}  // namespace eng
