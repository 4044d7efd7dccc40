/*
 * Each SDL event goes through translate, which appends any engine events it gives to the caller's
 * vector, by way of key, touch and composition. What has to last from one event to the next is
 * kept in members: whether the mouse is held, which number each finger has, and whether the input
 * method is composing. An F2 shake takes another path: key only queues its readings, and
 * endOfEvents hands them out, one a call. The caller therefore needs both calls in its frame loop,
 * translate for each event and endOfEvents once.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <SDL_stdinc.h>
#include <SDL_touch.h>

#include <algorithm>

namespace eng {

namespace {
InputEvent simple(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

InputEvent reading(float x, float y, float z) {
    InputEvent e = simple(InputEvent::Kind::Acceleration);
    e.ax = x;
    e.ay = y;
    e.az = z;
    return e;
}
}  // namespace

void SdlInput::touch(InputEvent::Kind kind, int id, const Point& at, std::vector<InputEvent>& out) {
    InputEvent e = simple(kind);
    e.touchId = id;
    e.location = at;
    out.push_back(e);
}

// A finger already known keeps its number whatever `allocate` says. An unknown one gets a number
// only when `allocate` is true, and -1 otherwise.
int SdlInput::fingerTouchId(SDL_FingerID finger, bool allocate) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    // Counting starts at 1 because 0 is the mouse. With fingers holding 1 and 3, the search stops
    // at 2, so a new finger fills the gap.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    fingers_[finger] = id;
    return id;
}

void SdlInput::composition(const char* text, std::vector<InputEvent>& out) {
    InputEvent e = simple(InputEvent::Kind::Composition);
    e.text = text ? text : "";
    // Null and empty text both mean that nothing is being composed any more, which gives the
    // editing keys back to key().
    composing_ = !e.text.empty();
    out.push_back(e);
}

void SdlInput::key(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out) {
    SDL_Keycode code = key.keysym.sym;
    // Tested before anything else, so that a held Backspace shortens the composition without also
    // deleting text behind it.
    if (composing_ && (code == SDLK_BACKSPACE || code == SDLK_RETURN || code == SDLK_KP_ENTER ||
                       code == SDLK_ESCAPE)) {
        return;  // editing, committing or cancelling the composition
    }
    // Ahead of the repeat test, so that holding Backspace goes on deleting; the keys below act
    // once a press.
    if (code == SDLK_BACKSPACE) {
        out.push_back(simple(InputEvent::Kind::DeleteBackward));
        return;
    }
    if (key.repeat) {
        return;
    }
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            out.push_back(simple(InputEvent::Kind::BackKey));
            break;
        case SDLK_F1:
        case SDLK_MENU:
            out.push_back(simple(InputEvent::Kind::MenuKey));
            break;
        // Three readings are queued, so one press lasts three calls of endOfEvents; a second press
        // meanwhile adds its three behind them.
        case SDLK_F2:
            // The readings the headless driver's shake gives, one a frame.
            readings_.push_back(reading(1.8f, 1.8f, -1.0f));
            readings_.push_back(reading(-1.8f, -1.8f, -1.0f));
            readings_.push_back(reading(0, 0, -1.0f));
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            out.push_back(simple(InputEvent::Kind::Return));
            break;
        default:
            break;
    }
}

void SdlInput::translate(const SDL_Event& event, const ToFrame& toFrame, const Size& windowSize,
                         std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) {
                break;
            }
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Began and ended thus strictly alternate for touch 0, and motion counts only between
            // them.
            if (down == mouseDown_) {
                break;  // a release without a press (or the reverse) is not a touch
            }
            mouseDown_ = down;
            touch(down ? InputEvent::Kind::TouchBegan : InputEvent::Kind::TouchEnded, 0,
                  toFrame(static_cast<float>(b.x), static_cast<float>(b.y)), out);
            break;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                touch(InputEvent::Kind::TouchMoved, 0,
                      toFrame(static_cast<float>(m.x), static_cast<float>(m.y)), out);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            // Only a finger going down may take a number. A motion or release of a finger never
            // seen going down gets -1 and is dropped.
            int id = fingerTouchId(f.fingerId, event.type == SDL_FINGERDOWN);
            if (id < 0) {
                break;
            }
            // A finger at 0.5 of a window 800 wide is at 400 before toFrame maps it.
            Point at = toFrame(f.x * windowSize.width, f.y * windowSize.height);
            InputEvent::Kind kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchBegan
                                    : event.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnded
                                                                 : InputEvent::Kind::TouchMoved;
            touch(kind, id, at, out);
            if (event.type == SDL_FINGERUP) {
                // Only after the ended event has been made with the number. If finger 1 lifts
                // while 2 stays, 2 keeps its number and the next finger down is 1 again.
                fingers_.erase(f.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
            key(event.key, out);
            break;
        case SDL_TEXTINPUT: {
            InputEvent e = simple(InputEvent::Kind::Text);
            e.text = event.text.text;
            composing_ = false;  // committed
            out.push_back(e);
            break;
        }
        case SDL_TEXTEDITING:
            composition(event.edit.text, out);
            break;
        case SDL_TEXTEDITING_EXT:
            composition(event.editExt.text, out);
            // After composition, which reads this text. The event's pointer is dead from here on,
            // so one event must not be translated twice.
            SDL_free(event.editExt.text);  // ours to free, by SDL's rule
            break;
        default:
            break;
    }
}

void SdlInput::endOfEvents(std::vector<InputEvent>& out) {
    if (!readings_.empty()) {
        out.push_back(readings_.front());
        readings_.pop_front();
    }
}

}  // namespace eng
