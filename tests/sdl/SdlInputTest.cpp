// SDL events in a window (on SDL's dummy video driver) becoming engine input
// in design coordinates.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/InputMethod.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextFieldTTF.h"
#include "tests/sdl/SdlTestSupport.h"
#include "tests/support/TouchRecorder.h"

namespace {

using eng::InputEvent;
using eng::Point;
using testsupport::TouchRecorder;

// A failed ASSERT leaves only this helper, not the test that called it, so the tests check the
// number of resulting events themselves. A `which` of SDL_TOUCH_MOUSEID marks the event as one SDL
// made from a finger.
void pushMouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The button state in the event stays zero, so the motion itself never says that a button is held.
// Whether it counts as a drag depends on the button events pushed before it.
void pushMouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Here x and y are fractions of the window from 0 to 1, not pixels as in the mouse helpers. In a
// 400 x 240 window, (0.25, 0.5) is pixel (100, 120).
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Only the press is sent; no test here needs the release. `repeat` marks the event as coming from
// a key that is held down.
void pushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event has a fixed buffer of 32 bytes, so text over 31 bytes would be cut, perhaps in the
    // middle of a character. Longer commits go through pushCommit.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Replaces the whole composition rather than adding to it; an empty string ends it. The same
// 31-byte limit as in pushText applies, and pushLongComposition is for anything longer.
void pushComposition(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, text, sizeof e.edit.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A composition too long for SDL_TEXTEDITING; the receiver frees the text.
void pushLongComposition(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    // The copy must come from SDL's allocator, because the receiver releases it with SDL's own
    // free.
    e.editExt.text = SDL_strdup(text);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A commit as SDL's input-method support sends it: pieces of at most 31
// bytes, each ending at a character boundary.
int pushCommit(const std::string& text) {
    int events = 0;
    for (size_t at = 0; at < text.size();) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The return value is the number of bytes copied, so `at` lands on the first byte of the
        // next character and no piece starts or ends inside one.
        at += SDL_utf8strlcpy(e.text.text, text.c_str() + at, sizeof e.text.text);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        ++events;
    }
    return events;
}

class SdlInputTest : public sdltest::SdlTest {
protected:
    void SetUp() override {
        useWindow();
        // Creating the window queues events of its own. They are dropped here so that a test sees
        // only what it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void resize(int width, int height) {
        SDL_SetWindowSize(backend_->window(), width, height);
        // Pumping lets SDL take in the size change but leaves the queue in place for the next
        // poll. The check that follows makes sure later pixels are measured against the new frame
        // size.
        SDL_PumpEvents();
        ASSERT_EQ(backend_->frameSize(),
                  eng::Size(static_cast<float>(width), static_cast<float>(height)));
    }

    // What the backend reports, touches placed in design points the way the
    // director places them (the backend gives frame pixels).
    std::vector<InputEvent> poll() {
        // Reads the backend directly, without running a frame, so the events reach neither the
        // director nor the scene. Each call empties what was pushed so far. Only touches carry a
        // position to convert; the other kinds pass through unchanged.
        std::vector<InputEvent> events;
        backend_->pollInput(events);
        for (InputEvent& e : events) {
            if (e.kind == InputEvent::Kind::TouchBegan || e.kind == InputEvent::Kind::TouchMoved ||
                e.kind == InputEvent::Kind::TouchEnded ||
                e.kind == InputEvent::Kind::TouchCancelled) {
                e.location = eng::Director::getInstance()->convertFrameToDesign(e.location);
            }
        }
        return events;
    }
};

TEST_F(SdlInputTest, MouseClickInAResizedWindowReachesTheDesignPointUnderIt) {
    // Design y runs upwards from the bottom, so the flip shows in each result. ExactFit at 400 x
    // 240 doubles both axes: pixel (100, 60) is 200 across and 120 down, so (200, 480 - 120) =
    // (200, 360). NoBorder at 400 x 480 adds the 200 cropped points: (100 + 200, 480 - 80) = (300,
    // 400). ShowAll at 800 x 960 first takes off the 240-pixel bar: 300 - 240 = 60 down, so y is
    // 420.
    struct Case {
        int width, height;
        eng::ResolutionPolicy policy;
        int x, y;  // window pixel, origin top-left
        Point design;
    };
    const Case cases[] = {
        {800, 480, eng::ResolutionPolicy::ExactFit, 400, 240, Point(400, 240)},
        {400, 240, eng::ResolutionPolicy::ExactFit, 100, 60, Point(200, 360)},
        {1600, 480, eng::ResolutionPolicy::ExactFit, 800, 120, Point(400, 360)},
        // Scale 1, 200 design points cropped at each side.
        {400, 480, eng::ResolutionPolicy::NoBorder, 100, 80, Point(300, 400)},
        // Scale 1, a 240-pixel bar above and below.
        {800, 960, eng::ResolutionPolicy::ShowAll, 400, 300, Point(400, 420)},
    };
    TouchRecorder* recorder = TouchRecorder::make();
    scene()->addChild(recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << " policy " << static_cast<int>(c.policy));
        // The policy is set while the window still has the previous case's size, so the right
        // design point also depends on the later resize being taken into account.
        eng::Director::getInstance()->setDesignResolutionSize(800, 480, c.policy);
        resize(c.width, c.height);
        recorder->began.clear();
        recorder->ended.clear();
        pushMouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        pushMouseButton(SDL_MOUSEBUTTONUP, c.x, c.y);
        // Press and release are both queued before this single frame, so a click shorter than a
        // frame must still deliver its beginning and its end.
        driver_.frames(1);
        ASSERT_EQ(recorder->began.size(), 1u);
        ASSERT_EQ(recorder->ended.size(), 1u);
        EXPECT_TRUE(recorder->began[0].fuzzyEquals(c.design, 0.01f))
            << recorder->began[0].x << ", " << recorder->began[0].y;
        EXPECT_TRUE(recorder->ended[0].fuzzyEquals(c.design, 0.01f));
    }
}

// Six events go in and five touches come out. Finger 77 becomes touch 1 and 78 becomes touch 2;
// lifting 77 frees number 1, which 79 then gets although 78 is still down. The positions go from
// fraction to window pixel to design point: (0.5, 0.25) is pixel (200, 60), which doubles to 400
// across and 120 down, so (400, 360).
TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwnAtTheirWindowFraction) {
    resize(400, 240);
    pushFinger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 78, 0.5f, 0.5f);
    // The mouse events SDL makes up from a finger are not a second touch.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 120, SDL_TOUCH_MOUSEID);
    pushFinger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
    pushFinger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    pushFinger(SDL_FINGERDOWN, 79, 1.0f, 1.0f);  // takes the first free number again
    std::vector<InputEvent> events = poll();
    struct Expected {
        InputEvent::Kind kind;
        int id;
        Point at;
    };
    const Expected expected[] = {
        {InputEvent::Kind::TouchBegan, 1, Point(200, 240)},
        {InputEvent::Kind::TouchBegan, 2, Point(400, 240)},
        {InputEvent::Kind::TouchMoved, 1, Point(400, 360)},
        {InputEvent::Kind::TouchEnded, 1, Point(400, 360)},
        {InputEvent::Kind::TouchBegan, 1, Point(800, 0)},
    };
    // Has to be fatal: the loop below indexes `expected` by the number of events received.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "event " << i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].touchId, expected[i].id);
        EXPECT_TRUE(events[i].location.fuzzyEquals(expected[i].at, 0.01f))
            << events[i].location.x << ", " << events[i].location.y;
    }
}

// The window matches the design size here, so only y changes: 100 pixels down is 480 - 100 = 380.
// Of the six events pushed, just the left press, the motion after it and the first release count.
TEST_F(SdlInputTest, MouseDragIsOneTouchAndOtherButtonsAreNot) {
    pushMouseMotion(10, 10);  // no button held: not a touch
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, 0, SDL_BUTTON_RIGHT);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushMouseMotion(150, 120);
    pushMouseButton(SDL_MOUSEBUTTONUP, 200, 140);
    pushMouseButton(SDL_MOUSEBUTTONUP, 200, 140);  // a second release is nothing
    std::vector<InputEvent> events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::TouchBegan);
    EXPECT_TRUE(events[0].location.fuzzyEquals(Point(100, 380), 0.01f));
    EXPECT_EQ(events[1].kind, InputEvent::Kind::TouchMoved);
    EXPECT_TRUE(events[1].location.fuzzyEquals(Point(150, 360), 0.01f));
    EXPECT_EQ(events[2].kind, InputEvent::Kind::TouchEnded);
    EXPECT_TRUE(events[2].location.fuzzyEquals(Point(200, 340), 0.01f));
    for (const InputEvent& e : events) {
        // The mouse keeps number 0, while fingers are numbered from 1, so the two can't be
        // mistaken for each other.
        EXPECT_EQ(e.touchId, 0);
    }
}

// Key repeat matters by key: a held Backspace goes on deleting, but a held Escape must not go back
// again and again. A letter key alone gives nothing, because its character arrives as a separate
// text event; reporting both would type it twice.
TEST_F(SdlInputTest, KeysAndTypedTextBecomeEngineKeysAndText) {
    struct Case {
        const char* what;
        SDL_Keycode key;  // 0: typed text instead
        bool repeat;
        const char* text;
        std::vector<InputEvent::Kind> expected;
    };
    const Case cases[] = {
        {"Escape", SDLK_ESCAPE, false, nullptr, {InputEvent::Kind::BackKey}},
        {"Android back", SDLK_AC_BACK, false, nullptr, {InputEvent::Kind::BackKey}},
        {"held Escape", SDLK_ESCAPE, true, nullptr, {}},
        {"F1", SDLK_F1, false, nullptr, {InputEvent::Kind::MenuKey}},
        {"menu", SDLK_MENU, false, nullptr, {InputEvent::Kind::MenuKey}},
        {"Backspace", SDLK_BACKSPACE, false, nullptr, {InputEvent::Kind::DeleteBackward}},
        {"held Backspace", SDLK_BACKSPACE, true, nullptr, {InputEvent::Kind::DeleteBackward}},
        {"Return", SDLK_RETURN, false, nullptr, {InputEvent::Kind::Return}},
        {"keypad Enter", SDLK_KP_ENTER, false, nullptr, {InputEvent::Kind::Return}},
        {"a letter key", SDLK_a, false, nullptr, {}},
        {"typed text", 0, false, "\xE4\xBD\xA0\xE5\xA5\xBD", {InputEvent::Kind::Text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.key) {
            pushKey(c.key, c.repeat);
        } else {
            pushText(c.text);
        }
        std::vector<InputEvent> events = poll();
        ASSERT_EQ(events.size(), c.expected.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, c.expected[i]);
        }
        if (c.text) {
            // Only the typed-text row has a text, and it expects exactly one event, so the size
            // check above makes index 0 valid.
            EXPECT_EQ(events[0].text, c.text);
        }
    }
}

// One key press is spread over three polls: a jolt one way, a jolt the other way, then rest with
// only the -1 on z. The readings come one at a time, so code that compares successive readings
// sees the swing. The fourth poll must be empty, which shows that the sequence ends by itself.
TEST_F(SdlInputTest, ShakeKeySendsAJoltAndRestOneReadingAFrame) {
    pushKey(SDLK_F2);
    struct Reading {
        float x, y, z;
    };
    const Reading expected[] = {{1.8f, 1.8f, -1.0f}, {-1.8f, -1.8f, -1.0f}, {0, 0, -1.0f}};
    for (const Reading& r : expected) {
        std::vector<InputEvent> events = poll();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, InputEvent::Kind::Acceleration);
        EXPECT_FLOAT_EQ(events[0].ax, r.x);
        EXPECT_FLOAT_EQ(events[0].ay, r.y);
        EXPECT_FLOAT_EQ(events[0].az, r.z);
    }
    EXPECT_TRUE(poll().empty());
}

TEST_F(SdlInputTest, KeysWhileComposingBelongToTheInputMethod) {
    struct Step {
        const char* what;
        std::function<void()> push;
        std::vector<InputEvent::Kind> expected;
    };
    // Pushes the five keys in the order in which `allKeys` lists their results; the two lists must
    // be changed together.
    auto keys = [] {
        for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE, SDLK_F1}) {
            pushKey(key);
        }
    };
    const std::vector<InputEvent::Kind> allKeys = {
        InputEvent::Kind::DeleteBackward, InputEvent::Kind::Return, InputEvent::Kind::Return,
        InputEvent::Kind::BackKey, InputEvent::Kind::MenuKey};
    // The steps share one backend and depend on their order. The first leaves its composition
    // open, and the commit in the second is what ends it, without an empty composition in between.
    // The third starts from that closed state and ends its composition with an empty one, which is
    // reported as a Composition event too.
    const Step steps[] = {
        {"composing: only the menu key passes",
         [&] {
             pushComposition("zhong");
             keys();
         },
         {InputEvent::Kind::Composition, InputEvent::Kind::MenuKey}},
        {"committed: every key passes again",
         [&] {
             pushText("\xE4\xB8\xAD");
             keys();
         },
         {InputEvent::Kind::Text, allKeys[0], allKeys[1], allKeys[2], allKeys[3], allKeys[4]}},
        {"a cancelled composition gives the keys back too",
         [&] {
             pushComposition("wen");
             pushComposition("");
             keys();
         },
         {InputEvent::Kind::Composition, InputEvent::Kind::Composition, allKeys[0], allKeys[1],
          allKeys[2], allKeys[3], allKeys[4]}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.push();
        std::vector<InputEvent> events = poll();
        ASSERT_EQ(events.size(), step.expected.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, step.expected[i]) << "event " << i;
        }
    }
}

// A field attached to the input method, typed into through SDL's events.
class SdlTypingTest : public SdlInputTest {
protected:
    // The base SetUp comes first, since the field needs the window's scene to be added to. The
    // field is shown but not attached; tests call open() or attach it themselves.
    void SetUp() override {
        SdlInputTest::SetUp();
        field = eng::TextFieldTTF::textFieldWithPlaceHolder("", "Arial", 20);
        field->setPosition(400, 240);
        scene()->addChild(field);
        driver_.frames(1);
    }
    // Runs a frame after attaching, so text input is known to be active before the test pushes any
    // text.
    void open() {
        ASSERT_TRUE(field->attachWithIME());
        driver_.frames(1);
        ASSERT_TRUE(SDL_IsTextInputActive());
    }

    eng::TextFieldTTF* field = nullptr;
};

TEST_F(SdlTypingTest, TextInputIsOnOnlyWhileTheKeyboardIsOpen) {
    // The field is already in the scene but not attached, so merely showing it must not start text
    // input.
    EXPECT_FALSE(SDL_IsTextInputActive());  // no field yet
    // The second round shows that the keyboard can be opened again after it was closed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(field->attachWithIME());
        driver_.frames(1);
        EXPECT_TRUE(SDL_IsTextInputActive());
        ASSERT_TRUE(field->detachWithIME());
        driver_.frames(1);
        EXPECT_FALSE(SDL_IsTextInputActive());
    }
}

TEST_F(SdlTypingTest, CommittedChineseReachesTheFieldEvenInSeveralEvents) {
    open();
    pushText("\xE4\xB8\xAD\xE6\x96\x87");  // 中文
    driver_.frames(1);
    EXPECT_EQ(field->getString(), "\xE4\xB8\xAD\xE6\x96\x87");

    const std::string longCommit =
        "\xE5\xA4\xA7\xE5\xAE\xB6\xE5\xA5\xBD\xEF\xBC\x8C"  // 大家好，
        "\xE4\xBB\x8A\xE5\xA4\xA9\xE6\x89\x8B\xE6\xB0\x94"  // 今天手气
        "\xE4\xB8\x8D\xE9\x94\x99\xE5\x91\x80 ok";          // 不错呀 ok
    // The commit is 36 bytes: eleven characters of 3 bytes each and " ok". The first event holds
    // ten characters, 30 bytes, as the eleventh would pass the limit of 31; the second holds the
    // other 6 bytes. Both are handled in the same frame and must be joined in order.
    EXPECT_EQ(pushCommit(longCommit), 2);
    driver_.frames(1);
    EXPECT_EQ(field->getString(), "\xE4\xB8\xAD\xE6\x96\x87" + longCommit);
}

TEST_F(SdlTypingTest, ACompositionShowsAfterTheTextUntilItIsCommittedOrCancelled) {
    open();
    pushText("ok");
    pushComposition("zhong");
    pushKey(SDLK_BACKSPACE);  // the input method's: the field keeps its text
    pushKey(SDLK_RETURN);     // and stays open
    driver_.frames(1);
    // getString gives only committed text, while the displayed string has the running composition
    // added at its end.
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_EQ(field->getDisplayedString(), "okzhong");
    EXPECT_EQ(eng::IMEDispatcher::getInstance().attached(), field);

    // An input method may clear its composition before it commits; the committed character must
    // then appear once, with nothing left of "zhong".
    pushComposition("");
    pushText("\xE4\xB8\xAD");  // 中
    driver_.frames(1);
    EXPECT_EQ(field->getString(), "ok\xE4\xB8\xAD");
    EXPECT_EQ(field->getDisplayedString(), "ok\xE4\xB8\xAD");

    // Longer than SDL_TEXTEDITING holds: the extended event brings it whole.
    const std::string pinyin = "zhongguorenmindaxuejisuanjixueyuan";
    // Guards the test itself: the 34 letters must exceed the 32-byte buffer, or the extended event
    // would not be needed.
    ASSERT_GT(pinyin.size(), sizeof(SDL_TextEditingEvent::text));
    pushLongComposition(pinyin.c_str());
    driver_.frames(1);
    EXPECT_EQ(field->getDisplayedString(), "ok\xE4\xB8\xAD" + pinyin);
    pushComposition("");  // cancelled
    // With the composition gone, Backspace belongs to the field again and removes the whole 3-byte
    // character, not one byte.
    pushKey(SDLK_BACKSPACE);
    driver_.frames(1);
    EXPECT_EQ(field->getString(), "ok");
    EXPECT_EQ(field->getDisplayedString(), "ok");
}

// Quitting is a state of the backend rather than an input event, so the polled list is ignored.
// The flag is checked before the event as well, to show that the event is what sets it.
TEST_F(SdlInputTest, ClosingTheWindowAsksTheLoopToStop) {
    EXPECT_FALSE(backend_->quitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    poll();
    EXPECT_TRUE(backend_->quitRequested());
}

}  // namespace
