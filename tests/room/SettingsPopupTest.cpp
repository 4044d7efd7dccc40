// The table's settings pop-up on a test scene: its switches and sliders,
// what they leave in the central model, the store's file, the engine's audio
// and the Java part; how it closes; its tag shared with the help.

#include <string>
#include <vector>

#include "Scene/Room/GameHelp.h"
#include "Scene/Room/RoomSetting.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Slider.h"
#include "tests/room/PopupFixture.h"
#include "widgets/MySwitch.h"

namespace roomtest {
namespace {

// The rows' heights in the box, and the box's points of the controls.
constexpr float kSoundRow = 158, kMusicRow = 108, kVibrateRow = 58;
// The switch test finds its nodes by these points, so a change to the box's layout has to be
// followed here. The sliders run from 0.01 to 0.99, so a model value of 0.5 puts them at the
// middle, where the drags begin.
constexpr float kSwitchX = 385, kSliderMiddleX = 231;

// Keeps no pointer to the pop-up: shown() and box() look it up on the scene at each call, so a
// closed pop-up reads as null instead of dangling.
class SettingsPopupTest : public PopupTest {
protected:
    // The help uses the same tag, so the cast matters: with the help open the tag is found but
    // this still gives null.
    static RoomSetting* shown() { return dynamic_cast<RoomSetting*>(onScene(RoomSetting::kTag)); }
    static eng::Node* box() {
        RoomSetting* popup = shown();
        return popup ? popup->getChildByTag(RoomSetting::kContainerTag) : nullptr;
    }
    // Opens the pop-up, waits until its slide is over so that points in the box convert to their
    // final place, then empties the audio and Java logs. What a test counts afterwards comes from
    // its own touches, not from the opening. It returns void because ASSERT needs that.
    void openShown() {
        ASSERT_NE(RoomSetting::startRoomSetting(), nullptr);
        driver().advance(RoomSetting::kSlideSeconds + 0.1);
        ASSERT_NE(box(), nullptr);
        driver().audio().clear();
        testsupport::clearJavaCalls();
    }
    // Removes the pop-up without its closing slide and does nothing to the scene if it is already
    // gone. Loops call it after each case because opening returns whatever node still holds the
    // tag, so a left-over pop-up would keep the former case's values.
    void closeNow() {
        if (RoomSetting* popup = shown()) {
            popup->removeFromParent();
        }
        driver().frames(1);
    }
    // What the store holds once it is read again from its file.
    static double storedDouble(const char* key) {
        // Dropping the shared instance makes the next getInstance() load the file, so a value that
        // was set but not written would not be found.
        eng::UserDefault::purgeSharedUserDefault();
        // The default of -1 lies outside the values the tests expect (0.01 to 0.99, and 0 or 1),
        // so a missing key fails the comparison.
        return eng::UserDefault::getInstance().getDoubleForKey(key, -1);
    }
    static int storedInt(const char* key) {
        eng::UserDefault::purgeSharedUserDefault();
        return eng::UserDefault::getInstance().getIntegerForKey(key, -1);
    }
};

// The slider's own range ends at 0.01 and 0.99. The engine gets 0.06 less: 0.99 gives 0.93, while
// 0.01 would give -0.05 and is held at 0.
TEST_F(SettingsPopupTest, ASliderStoresItsValueAndGivesTheEngineSixHundredthsLessNeverBelowZero) {
    const struct {
        const char* what;
        float row;
        // Both targets lie outside the box, which is 442 points wide, so the value has to stop at
        // the slider's end instead of following the finger.
        float toX;  // in the box's points
        double stored;
        float engine;
    } cases[] = {
        {"music to its end", kMusicRow, 600, 0.99, 0.93f},
        {"music to its start", kMusicRow, -150, 0.01, 0.0f},
        {"effects to its end", kSoundRow, 600, 0.99, 0.93f},
        {"effects to its start", kSoundRow, -150, 0.01, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before opening, because the pop-up takes its values from the model then. Starting
        // both at 0.5 makes each drag a real change in either direction.
        model_->bgMusic = 0.5;
        model_->sound = 0.5;
        openShown();
        const bool music = c.row == kMusicRow;
        const eng::Point from = screenPoint(box(), kSliderMiddleX, c.row);
        const eng::Point to = screenPoint(box(), c.toX, c.row);
        driver().touchDown(from.x, from.y);
        // A frame after each step lets the press, the move and the release be handled one after
        // the other.
        driver().frames(1);
        driver().touchMove(to.x, to.y);
        driver().frames(1);
        driver().touchUp(to.x, to.y);
        driver().frames(1);
        // Model and file hold the value before the 0.06 is taken off; the lowered one is looked
        // for in the engine below. The tolerance covers the slider's float against the double
        // here.
        EXPECT_NEAR(music ? model_->bgMusic : model_->sound, c.stored, 1e-6);
        EXPECT_NEAR(storedDouble(music ? "bgMusic" : "sound"), c.stored, 1e-6);
        const eng::AudioEngine& engine = eng::AudioEngine::getInstance();
        EXPECT_NEAR(music ? engine.getBackgroundMusicVolume() : engine.getEffectsVolume(), c.engine,
                    1e-6);
        const auto set = driver().audio().callsOf(music ? "setMusicVolume" : "setEffectsVolume");
        ASSERT_FALSE(set.empty());
        // A drag may set the volume several times, so the last call is the one that counts.
        EXPECT_NEAR(set.back().volume, c.engine, 1e-6);
        EXPECT_TRUE(driver().audio().callsOf(music ? "setEffectsVolume" : "setMusicVolume").empty())
            << "the other volume moved";
        // The finger is lifted outside the box, where a plain tap would close the pop-up.
        ASSERT_NE(shown(), nullptr) << "the drag past the box closed the pop-up";
        closeNow();
    }
}

// The two volumes differ, and the music switch is off between two that are on, so controls wired
// to the wrong setting show up.
TEST_F(SettingsPopupTest, TheSlidersAndSwitchesStartFromTheModel) {
    model_->bgMusic = 0.3;
    model_->sound = 0.8;
    model_->soundon = 1;
    model_->musicon = 0;
    model_->vibrate = 1;
    openShown();
    const struct {
        int tag;
        float value;
    } sliders[] = {{RoomSetting::kMusicSliderTag, 0.3f}, {RoomSetting::kSoundSliderTag, 0.8f}};
    for (const auto& c : sliders) {
        SCOPED_TRACE(c.tag);
        auto* slider = dynamic_cast<eng::Slider*>(box()->getChildByTag(c.tag));
        ASSERT_NE(slider, nullptr) << driver().dump(box());
        EXPECT_FLOAT_EQ(slider->getValue(), c.value);
        EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0.01f);
        EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 0.99f);
    }
    const std::vector<eng::Node*> switches = driver().findAllByType("MySwitch", box());
    ASSERT_EQ(switches.size(), 3u);
    const struct {
        float row;
        bool on;
    } rows[] = {{kSoundRow, true}, {kMusicRow, false}, {kVibrateRow, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        MySwitch* found = nullptr;
        for (eng::Node* node : switches) {
            // The switches are told apart by their place, so the order in which the search returns
            // them does not matter.
            if (node->getPosition() == eng::Point(kSwitchX, r.row)) {
                found = dynamic_cast<MySwitch*>(node);
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->isOn(), r.on);
    }
}

// Each row of the table sets one setting, taps its switch once and checks four places: the model,
// the file read anew, the audio calls and the Java call.
TEST_F(SettingsPopupTest, EachSwitchFlipsItsSettingStoresItAndActsAtOnce) {
    const struct {
        const char* what;
        float row;
        // A pointer to member lets one loop set and read whichever of the three settings the case
        // is about.
        int KazModel::*setting;
        int before;
        const char* key;
        const char* audioCall;  // null: none expected of the watched ones
        const char* music;      // what the music call names, if anything
        bool vibrates;
    } cases[] = {
        {"effects off", kSoundRow, &KazModel::soundon, 1, "soundon", "pauseAllEffects", "", false},
        {"effects on", kSoundRow, &KazModel::soundon, 0, "soundon", nullptr, "", false},
        {"music off", kMusicRow, &KazModel::musicon, 1, "musicon", "pauseMusic", "", false},
        {"music on with nothing started", kMusicRow, &KazModel::musicon, 0, "musicon", "playMusic",
         RoomSetting::kTableMusic, false},
        {"vibration off", kVibrateRow, &KazModel::vibrate, 1, "vibrate", nullptr, "", false},
        {"vibration on", kVibrateRow, &KazModel::vibrate, 0, "vibrate", nullptr, "", true},
    };
    // Each of these is checked in each case, so an extra call fails as a missing one does. Music
    // switched on with nothing started must give playMusic and no resumeMusic.
    const char* const watched[] = {"pauseAllEffects", "pauseMusic", "resumeMusic", "playMusic"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->*c.setting = c.before;
        openShown();
        tap(screenPoint(box(), kSwitchX, c.row));
        // Lets the switch finish its own slide before the results are read.
        driver().advance(MySwitch::kSlideSeconds + 0.1);
        const int after = c.before == 1 ? 0 : 1;
        EXPECT_EQ(model_->*c.setting, after);
        EXPECT_EQ(storedInt(c.key), after);
        for (const char* call : watched) {
            const auto calls = driver().audio().callsOf(call);
            // Compared as strings, since equal literals need not share an address.
            if (c.audioCall && std::string(call) == c.audioCall) {
                ASSERT_EQ(calls.size(), 1u) << call;
                EXPECT_EQ(calls[0].name, c.music);
            } else {
                EXPECT_TRUE(calls.empty()) << call;
            }
        }
        // Vibration answers with one buzz when it is switched on, and with none when it is
        // switched off.
        EXPECT_EQ(testsupport::javaCallsNamed("setVibrate").size(), c.vibrates ? 1u : 0u);
        EXPECT_NE(shown(), nullptr);
        closeNow();
    }
}

TEST_F(SettingsPopupTest, OutsideTheBoxTheCloseButtonAndTheBackKeyCloseItInsideNothing) {
    const struct {
        const char* what;
        bool back;   // the back key instead of a tap
        // x = -40 is left of the box, and (432, 216) is 10 points in from its top right corner.
        // The back key's case does not use them.
        float x, y;  // the tap, in the box's points (442 x 226)
        bool closes;
    } cases[] = {
        {"the title", false, 221, 199, false},
        {"beside the box", false, -40, 113, true},
        {"the close button", false, 432, 216, true},
        {"the back key", true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table_->touches = 0;
        openShown();
        if (c.back) {
            driver().pressBack();
        } else {
            tap(screenPoint(box(), c.x, c.y));
        }
        if (c.closes) {
            // Closing is a slide: right after the tap or key the pop-up must still be on the
            // scene, and be gone once the slide's time has passed.
            ASSERT_NE(shown(), nullptr) << "removed before its slide";
            driver().advance(RoomSetting::kSlideSeconds + 0.1);
            EXPECT_EQ(shown(), nullptr);
        } else {
            // Gives a wrongly started close time to show itself.
            driver().advance(1);
            EXPECT_NE(shown(), nullptr);
        }
        // Holds for the closing cases too: the pop-up keeps the touch that closes it, so the table
        // beneath does not act on it as well.
        EXPECT_EQ(table_->touches, 0) << "the touch reached the table";
        EXPECT_EQ(table_->backs, 0) << "the back key reached the table";
        closeNow();
    }
}

// Both pop-ups sit under one tag, and each start function returns the node already there instead
// of opening a second. Comparing the returned pointer with the open one shows this, and the search
// by type shows that nothing else was built.
TEST_F(SettingsPopupTest, SettingsDoNotOpenWhileTheHelpIsOpenNorTheHelpOverTheSettings) {
    eng::Node* help = GameHelp::startGameHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(RoomSetting::startRoomSetting(), help);
    EXPECT_TRUE(driver().findAllByType("RoomSetting").empty());

    help->removeFromParent();
    // A frame passes so that the help is gone before the same tag is asked for again.
    driver().frames(1);
    eng::Node* settings = RoomSetting::startRoomSetting();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GameHelp::startGameHelp(), settings);
    EXPECT_TRUE(driver().findAllByType("GameHelp").empty());
    // Closing "the help" leaves the settings alone.
    GameHelp::stopGameHelp();
    driver().advance(1);
    EXPECT_EQ(onScene(RoomSetting::kTag), settings);
}

}  // namespace
}  // namespace roomtest
