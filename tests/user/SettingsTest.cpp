// The settings scene through the headless driver: its volumes, switches and
// row actions, what they leave in the central model, the store's file, the
// engine's audio and the Java part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Scene/User/SetScene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "tests/user/SettingsFixture.h"
#include "widgets/MySwitch.h"

namespace {

using namespace usertest;

// Row positions (the row's own points): the caption, the slider's middle, just
// right of the slider's track, the enter button or the switch.
constexpr float kCaptionX = 120;
// The drags start here so that the slider claims the touch; from then on it follows the finger
// even past the ends of its track.
constexpr float kSliderMiddleX = 352;
constexpr float kPastTrackX = 530;
constexpr float kControlX = 594;

// The values are the items' positions in the settings list, as row() hands them to getItem, so
// they must follow the order in which the scene adds its rows.
enum {
    kAccountRow = 0,
    kSoundRow = 1,
    kMusicRow = 2,
    kVibrateRow = 3,
    kHelpRow = 4,
    kFeedbackRow = 5,
    kUpdateRow = 6
};

class SetSceneTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Runs after the base set-up, which prepares the model and the store that this writes to.
        halfVolumes();
    }
    // Both volumes at 0.5 in the model and the store.
    void halfVolumes() {
        // The middle value differs from both ends that the drags reach, so a slider that writes
        // nothing cannot pass on a value left by the case before.
        model_->bgMusic = 0.5;
        model_->sound = 0.5;
        // The instance is fetched on each call and not kept, because storedDouble and storedInt
        // purge it. The flush puts the values in the file, which is where those two read from.
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setDoubleForKey("bgMusic", 0.5);
        store.setDoubleForKey("sound", 0.5);
        store.flush();
    }
    // The audio record is cleared once the scene is up, so calls made while it opens do not count
    // as results of a tap or drag.
    void open() {
        show(SetScene::scene());
        audio().clear();
    }
};

struct SliderCase {
    const char* what;
    int row;
    float toX;  // where the drag ends, in the row's points
    double stored;
    float engine;
};

// Each slider dragged from its middle: far past its end, below its start, and
// a touch beside the track that the slider does not claim.
TEST_F(SetSceneTest, TheSlidersStoreTheirValueAndGiveTheEngineSixHundredthsLess) {
    // The engine gets the stored value less 0.06, but never below zero: 0.99 gives 0.93, while
    // 0.01 would give -0.05 and becomes 0. The drag targets of 900 and -300 lie far outside the
    // track, so the value has to stop at the slider's own limits.
    const SliderCase cases[] = {
        {"music to the far end", kMusicRow, 900, 0.99, 0.93f},
        {"music below the start", kMusicRow, -300, 0.01, 0.0f},
        {"effects to the far end", kSoundRow, 900, 0.99, 0.93f},
        {"effects below the start", kSoundRow, -300, 0.01, 0.0f},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.what);
        halfVolumes();
        open();
        const bool music = c.row == kMusicRow;
        const eng::Point from = inRow(c.row, kSliderMiddleX);
        const eng::Point to = inRow(c.row, c.toX);
        // Down, move and up each get a frame of their own, so the scene handles them as a drag and
        // not as one tap.
        driver().touchDown(from.x, from.y);
        driver().frames(1);
        driver().touchMove(to.x, to.y);
        driver().frames(1);
        driver().touchUp(to.x, to.y);
        driver().frames(1);
        // The tolerance covers the slider's float value being held as a double; 0.99 as a float is
        // off by less than 1e-7.
        EXPECT_NEAR(music ? model_->bgMusic : model_->sound, c.stored, 1e-6);
        EXPECT_NEAR(storedDouble(music ? "bgMusic" : "sound"), c.stored, 1e-6);
        eng::AudioEngine& engine = eng::AudioEngine::getInstance();
        EXPECT_NEAR(music ? engine.getBackgroundMusicVolume() : engine.getEffectsVolume(), c.engine,
                    1e-6);
        const auto set = audio().callsOf(music ? "setMusicVolume" : "setEffectsVolume");
        ASSERT_FALSE(set.empty());
        // A drag may set the volume several times on its way, so only the last call has to carry
        // the final value.
        EXPECT_NEAR(set.back().volume, c.engine, 1e-6);
        EXPECT_TRUE(audio().callsOf(music ? "setEffectsVolume" : "setMusicVolume").empty())
            << "the other volume moved";
    }

    // Beside the track the list has the touch: the volume stays.
    halfVolumes();
    open();
    const eng::Point beside = inRow(kMusicRow, kPastTrackX);
    driver().tap(beside.x, beside.y);
    driver().frames(1);
    EXPECT_DOUBLE_EQ(model_->bgMusic, 0.5);
    EXPECT_NEAR(storedDouble("bgMusic"), 0.5, 1e-6);
    EXPECT_TRUE(audio().callsOf("setMusicVolume").empty());
}

TEST_F(SetSceneTest, TheSlidersAndSwitchesStartFromTheModel) {
    // The two volumes differ, and so do the music and sound switches, so a row wired to the other
    // one's field would fail.
    model_->bgMusic = 0.3;
    model_->sound = 0.8;
    model_->musicon = 0;
    model_->soundon = 1;
    model_->vibrate = 1;
    open();
    const struct {
        int row;
        int sliderTag;  // 0: none
        float value;
        bool on;
    } rows[] = {{kSoundRow, SetScene::kSoundSliderTag, 0.8f, true},
                {kMusicRow, SetScene::kMusicSliderTag, 0.3f, false},
                {kVibrateRow, 0, 0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NE(row(r.row), nullptr) << driver().dump();
        if (r.sliderTag) {
            auto* slider = dynamic_cast<eng::Slider*>(row(r.row)->getChildByTag(r.sliderTag));
            ASSERT_NE(slider, nullptr) << driver().dump(row(r.row));
            EXPECT_FLOAT_EQ(slider->getValue(), r.value);
            // These limits are the stored values that the drag test reaches at either end.
            EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0.01f);
            EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 0.99f);
            EXPECT_EQ(slider->getTouchPriority(), -128);
        }
        auto* control = dynamic_cast<MySwitch*>(driver().findByType("MySwitch", row(r.row)));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isOn(), r.on);
    }
}

TEST_F(SetSceneTest, TheMusicSwitchResumesPausedMusicAndStartsTheLobbyMusicOnlyWhenNoneIsLoaded) {
    // A piece the engine can find, to pause.
    ASSERT_TRUE(
        eng::FileUtils::writeFileAtomically(driver().writablePath() + "Sound/room_bg.mp3", "x"));
    // The search path lets the engine resolve "Sound/room_bg.mp3" to the file just written, which
    // the loaded cases need before they can play and pause it.
    eng::FileUtils::getInstance().addSearchPath(driver().writablePath());
    eng::AudioEngine& engine = eng::AudioEngine::getInstance();
    // musicon is the value before the tap and after the one it must leave. Turning the switch on
    // resumes a paused piece and starts the lobby music only when nothing is loaded; turning it
    // off pauses and does not stop.
    const struct {
        const char* what;
        int musicon;
        bool loaded, paused;
        const char* op;  // what the engine is asked
        int after;
    } cases[] = {
        {"on with nothing loaded", 0, false, false, "playMusic", 1},
        {"on with the music paused", 0, true, true, "resumeMusic", 1},
        {"off while it plays", 1, true, false, "pauseMusic", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model_->musicon = c.musicon;
        open();
        // The engine is brought into its starting state after open(), so that opening the scene
        // cannot alter it, and a piece must be playing before it can be paused.
        if (c.loaded) {
            engine.playBackgroundMusic("Sound/room_bg.mp3", true);
        }
        if (c.paused) {
            engine.pauseBackgroundMusic();
        }
        // The set-up above has already made audio calls of its own; remembering the count lets the
        // loop below look only at those the tap caused.
        const size_t before = audio().calls().size();
        tapRow(kMusicRow, kControlX);
        driver().advance(0.1);
        EXPECT_EQ(model_->musicon, c.after);
        EXPECT_EQ(storedInt("musicon"), c.after);
        std::vector<eng::NullAudio::Call> music;
        const auto& calls = audio().calls();
        for (size_t i = before; i < calls.size(); ++i) {
            // Volume changes also carry "Music" in their name but do not start, pause or resume
            // anything, so they are left out. Exactly one call must then remain.
            if (calls[i].op.find("Music") != std::string::npos && calls[i].op != "setMusicVolume") {
                music.push_back(calls[i]);
            }
        }
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].op, c.op);
        if (music[0].op == "playMusic") {
            EXPECT_EQ(music[0].name, "Sound/lob_bg.mp3");
            EXPECT_TRUE(music[0].loop);
        }
        // Stopping here keeps one case's music from counting as loaded in the next.
        engine.stopBackgroundMusic();
    }
    engine.stopBackgroundMusic();
}

TEST_F(SetSceneTest, EffectsOffPausesThemAndOnAgainDoesNotResumeThem) {
    model_->soundon = 1;
    open();
    tapRow(kSoundRow, kControlX);
    driver().advance(0.1);
    EXPECT_EQ(model_->soundon, 0);
    EXPECT_EQ(storedInt("soundon"), 0);
    // The audio record has been empty since open(), so the count covers this tap alone. The resume
    // check at the end covers both taps.
    EXPECT_EQ(audio().callsOf("pauseAllEffects").size(), 1u);
    tapRow(kSoundRow, kControlX);
    driver().advance(0.1);
    EXPECT_EQ(model_->soundon, 1);
    EXPECT_EQ(storedInt("soundon"), 1);
    EXPECT_TRUE(audio().callsOf("resumeAllEffects").empty());
}

TEST_F(SetSceneTest, VibrationOnVibratesOnceAndOffDoesNot) {
    model_->vibrate = 0;
    open();
    // Drops the calls recorded up to here, so that only those following the switch taps are
    // counted.
    takeJavaCalls();
    // The switch starts off, so the first tap turns it on and the second off again.
    for (int expected : {1, 0}) {
        tapRow(kVibrateRow, kControlX);
        driver().advance(0.1);
        EXPECT_EQ(model_->vibrate, expected);
        EXPECT_EQ(storedInt("vibrate"), expected);
        EXPECT_EQ(testsupport::javaCallsNamed("setVibrate").size(), 1u) << "after " << expected;
    }
}

// Each row's action, by its enter button and by a tap on its caption.
TEST_F(SetSceneTest, TheRowsOpenTheAccountAndHelpScreens) {
    const struct {
        const char* what;
        int row;
        int guest;
        const char* opens;
        const char* page;  // the help page shown, if any
    } cases[] = {
        {"switch account as a guest", kAccountRow, 1, "Register", nullptr},
        {"switch account as a registered player", kAccountRow, 0, "Login", nullptr},
        {"help", kHelpRow, 0, "Help", "RuleHelp"},
        {"feedback", kFeedbackRow, 0, "Help", "QAHelp"},
    };
    for (const auto& c : cases) {
        // Both positions must lead to the same screen: 594 hits the enter button itself, 120 the
        // caption, where the list's row takes the tap.
        for (float x : {kControlX, kCaptionX}) {
            SCOPED_TRACE(std::string(c.what) + (x == kControlX ? " by the button" : " by the row"));
            // The previous round's tap leaves its own values in these fields. Resetting them makes
            // sure that the checks below see what this tap wrote.
            model_->auto_register = c.guest;
            model_->registerFrom = 0;
            model_->loginType = 0;
            model_->helpIndex = 0;
            open();
            // The flag is static and still true after an earlier account round, so this also
            // checks that opening the settings puts it back to false.
            EXPECT_FALSE(SetScene::m_switchAccount);
            tapRow(c.row, x);
            driver().advance(0.5);
            EXPECT_TRUE(showsType(c.opens)) << driver().dump();
            EXPECT_FALSE(showsType("SetScene"));
            if (c.row == kAccountRow) {
                EXPECT_TRUE(SetScene::m_switchAccount);
                // A guest goes to the registration with registerFrom 1 and loginType untouched at
                // 0; a registered player goes to the login with registerFrom still 0 and loginType
                // 1.
                EXPECT_EQ(model_->registerFrom, c.guest ? 1 : 0);
                EXPECT_EQ(model_->loginType, c.guest ? 0 : 1);
            } else {
                // Both rows open the same Help scene, and helpIndex picks the page: 1 for
                // RuleHelp, 2 for QAHelp.
                EXPECT_EQ(model_->helpIndex, c.row == kHelpRow ? 1 : 2);
                EXPECT_TRUE(showsType(c.page)) << driver().dump();
            }
        }
    }
}

TEST_F(SetSceneTest, TheVolumeAndVibrationRowsDoNothingWhenTapped) {
    model_->musicon = model_->soundon = model_->vibrate = 1;
    open();
    takeJavaCalls();
    for (int r : {kSoundRow, kMusicRow, kVibrateRow}) {
        tapRow(r, kCaptionX);
        driver().advance(0.5);
        EXPECT_TRUE(showsType("SetScene")) << r;
    }
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_TRUE(takeJavaCalls().empty());
    // All three switches started at 1, so a sum of 3 means that none was turned off.
    EXPECT_EQ(model_->musicon + model_->soundon + model_->vibrate, 3);
    EXPECT_DOUBLE_EQ(model_->bgMusic, 0.5);
    EXPECT_DOUBLE_EQ(model_->sound, 0.5);
}

TEST_F(SetSceneTest, UpdateWithoutANewerVersionToastsTheVersionCutWhole) {
    const std::string pattern = KazModel::getStr("setscene_upate_tip");
    const size_t hole = pattern.find("%s");
    ASSERT_NE(hole, std::string::npos) << pattern;
    std::string longVersion;
    // Each of these characters takes three bytes in UTF-8, so the version is 180 bytes long and a
    // cut at a fixed byte count could land inside one.
    for (int i = 0; i < 60; ++i) {
        longVersion += "版";
    }
    for (const std::string& version : {std::string("1.1.0"), longVersion}) {
        SCOPED_TRACE(version);
        model_->hasUpdate = 0;
        model_->version = version;
        open();
        tapRow(kUpdateRow, kControlX);
        driver().frames(1);
        const std::vector<std::string> shown = toasts();
        ASSERT_EQ(shown.size(), 1u);
        std::string whole = pattern;
        // Two is the length of "%s"; the result is the full message against which the toast is
        // compared.
        whole.replace(hole, 2, version);
        EXPECT_LE(shown[0].size(), SetScene::kToastBytes);
        // The toast must match the full message byte for byte from the start, so a half character
        // or an added ending would fail.
        EXPECT_EQ(whole.compare(0, shown[0].size(), shown[0]), 0) << "not a whole beginning";
        if (whole.size() <= SetScene::kToastBytes) {
            EXPECT_EQ(shown[0], whole);
        } else {
            // Nothing more fits without splitting the next character.
            EXPECT_GT(shown[0].size() + 3, SetScene::kToastBytes);
        }
        EXPECT_FALSE(showsType("AlertDialog"));
    }
}

TEST_F(SetSceneTest, UpdateWithANewerVersionOpensThePrompt) {
    model_->hasUpdate = 1;
    open();
    tapRow(kUpdateRow, kControlX);
    driver().frames(1);
    EXPECT_TRUE(showsType("AlertDialog")) << driver().dump();
    // The prompt takes the place of the version toast; the two must not appear together.
    EXPECT_TRUE(toasts().empty());
}

// The new badge bobs on the account row for a guest and on the update row
// when a newer version exists: up 10 points in 0.1 s, down in 0.3 s, a pause.
TEST_F(SetSceneTest, TheBadgesShowWhereTheyApplyAndBob) {
    // The two flags work independently, so all four combinations are tried, including both badges
    // at once.
    const struct {
        int guest, update;
        bool onAccount, onUpdate;
    } cases[] = {
        {0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}, {1, 1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "guest " << c.guest << ", update " << c.update);
        model_->auto_register = c.guest;
        model_->hasUpdate = c.update;
        open();
        for (const auto& [index, expected] :
             {std::make_pair(kAccountRow, c.onAccount), std::make_pair(kUpdateRow, c.onUpdate)}) {
            eng::Node* badge = nullptr;
            // A row holds other sprites too, so the badge is told apart by its picture's name.
            for (eng::Node* node : driver().findAllByType("Sprite", row(index))) {
                if (node->describe() == "new.png") {
                    badge = node;
                }
            }
            // Checks absence as well as presence: a badge on a row that should have none fails
            // here, and the rows without one are then skipped.
            ASSERT_EQ(badge != nullptr, expected) << "row " << index;
            if (!badge) {
                continue;
            }
            EXPECT_FLOAT_EQ(badge->getPositionX(), 135);
            // Two rounds of 1.4 s, frame by frame: from its place at 30 up to 40
            // and back, then resting, each round.
            for (int round = 0; round < 2; ++round) {
                // The starting values lie far outside the badge's range, so the first frame
                // replaces both.
                float low = 1000, high = -1000;
                int resting = 0;
                // At 30 frames a second, 1.4 s is 42 frames: 3 up, 9 down and 30 of pause. Asking
                // for 29 resting frames leaves one for rounding. Two rounds are a whole number of
                // cycles, so when both badges show, the second is watched from the same phase as
                // the first.
                for (int frame = 0; frame < 42; ++frame) {
                    driver().frames(1);
                    const float y = badge->getPositionY();
                    low = std::min(low, y);
                    high = std::max(high, y);
                    resting += std::abs(y - 30) < 0.01f ? 1 : 0;
                }
                EXPECT_NEAR(low, 30, 0.01) << "round " << round;
                // The wider tolerance allows for the peak falling slightly between two frames,
                // while the resting place is held long enough to be met closely.
                EXPECT_NEAR(high, 40, 0.5) << "round " << round;
                EXPECT_GE(resting, 29) << "the second's pause, round " << round;
            }
        }
    }
}

}  // namespace
