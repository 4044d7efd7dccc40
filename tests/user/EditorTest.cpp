// The profile editor over the profile scene through the headless driver:
// the save checks and answers against the loopback API server, the message
// to the loopback hall server, the slide, and the avatar picker and upload
// through the Java stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "model/AchievementModel.h"
#include "tests/user/UserFixture.h"

namespace {

using namespace usertest;
using namespace std::chrono_literals;
namespace hall = testsupport::hall;

// The achievement counter type of avatar uploads.
constexpr int kUploadCounter = 27;

class EditorTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // ASSERT only returns from the function it stands in, so a failed base SetUp would
        // otherwise run on into the login check.
        if (HasFatalFailure()) {
            return;
        }
        // The hall connection has to be up before the profile opens, because the tests count the
        // 1003 messages sent over it.
        ASSERT_TRUE(loggedIntoHall());
        openProfile();
    }
    // Saves and runs frames until the answer is handled and the editor gone.
    ::testing::AssertionResult savedAndClosed() {
        save();
        // Waits for both: the spinner stops with the answer, but the editor is still there until
        // its slide out has ended.
        if (!pump([&] { return !spinning() && !editor(); })) {
            return ::testing::AssertionFailure() << "the editor did not close\n" << driver().dump();
        }
        return ::testing::AssertionSuccess();
    }
    // Counts from the start of the test, so a test with several saves expects the sum.
    size_t profileMessages() const { return hall::received(*hallServer_, 1003).size(); }
    // The hall server has received `count` 1003 messages, each {"cmd": 1003} alone.
    ::testing::AssertionResult hallTold(size_t count) {
        // The message may arrive after the editor has closed, so it is waited for and not just
        // counted.
        if (!waitFor([&] { return profileMessages() >= count; })) {
            return ::testing::AssertionFailure() << profileMessages() << " messages 1003";
        }
        for (const Json::Value& message : hall::received(*hallServer_, 1003)) {
            // Compares the full list of member names, so any member besides "cmd" fails the check.
            if (message.getMemberNames() != std::vector<std::string>{"cmd"}) {
                return ::testing::AssertionFailure() << "with other members: " << message;
            }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(EditorTest, TheNameAndSignatureChecksRunInOrderAndTheTextsGoOutAsTyped) {
    struct Case {
        const char* what;
        std::string name;
        std::string signature;  // typed; null-like "" keeps the model's
        std::string modelPs;
        const char* refusal;  // the toast's key, or null when sent
    };
    // The length of a name is counted in bytes and 4 is the least allowed: one 3-byte character is
    // refused like "abc", while two make 6 bytes and pass.
    const Case cases[] = {
        {"3 bytes", "abc", "", "签名", "useredit_erro_tip1"},
        {"one 3-byte character", "牌", "", "签名", "useredit_erro_tip1"},
        {"4 bytes", "abcd", "", "签名", nullptr},
        {"two 3-byte characters", "牌友", "", "签名", nullptr},
        {"a banned word in the name", "傻逼abcd", "", "签名", "useredit_erro_tip2"},
        {"a banned word in the signature", "abcd", "你妈的", "签名", "useredit_erro_tip3"},
        {"an empty signature", "abcd", "", "", nullptr},
        {"reserved characters", "a&b=c+d", "50% \"就是\" 好?", "签名", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_->ps = c.modelPs;
        // With no signature typed, the one from the model is expected to go out unchanged.
        const std::string ps = c.signature.empty() ? c.modelPs : c.signature;
        api_.script("ModifyInfo", {Reply::json(modifyAnswer(c.name, 1, ps, "gg.png"))});
        // Taken before the save, because the recorded requests pile up over the cases.
        const size_t sent = modifyParams().size();
        openEditor();
        ASSERT_TRUE(editor()) << driver().dump();
        typeName(c.name);
        if (!c.signature.empty()) {
            typeSignature(c.signature);
        }
        if (c.refusal) {
            save();
            // Gives a request that should not be sent time to reach the server before the count is
            // compared.
            live(0.2);
            EXPECT_EQ(toastTexts(), keyText(c.refusal));
            EXPECT_EQ(modifyParams().size(), sent);
            ASSERT_TRUE(editor()) << "the editor stays with the typed text";
            // A refused editor stays open, so it is closed here and its slide waited out. The next
            // case needs to open a fresh one.
            UserInfoEdit::stopUserInfoEdit();
            live(UserInfoEdit::kSlideSeconds + 2 * kFrame);
            continue;
        }
        ASSERT_TRUE(savedAndClosed());
        ASSERT_EQ(modifyParams().size(), sent + 1);
        const Json::Value param = modifyParams().back();
        EXPECT_EQ(param["name"].asString(), c.name);
        EXPECT_EQ(param["sex"].asInt(), 1);
        // asString() turns null into "", so without this check a null signature would pass for an
        // empty one.
        EXPECT_TRUE(param["ps"].isString());
        EXPECT_EQ(param["ps"].asString(), ps);
        EXPECT_EQ(model_->name, c.name);
        EXPECT_EQ(model_->ps, ps);
        EXPECT_EQ(toastTexts(), std::vector<std::string>{});
    }
    // Four of the eight cases are accepted, and each accepted save sends one message.
    EXPECT_TRUE(hallTold(4));
}

TEST_F(EditorTest, OnlyAChangedSexSetsTheChangedFlag) {
    struct Case {
        int sex;
        float tapX;  // the radio button tapped; 0 for none
        int sent;
        int flag;
    };
    // The button at x 276 selects sex 1 and the one at 381 selects 2. The first and last cases end
    // on the sex they began with, once without a tap and once by tapping the selected button, so
    // the flag stays 0.
    for (const Case& c :
         {Case{1, 0, 1, 0}, Case{1, 381, 2, 1}, Case{2, 276, 1, 1}, Case{2, 381, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.sex << " tap " << c.tapX);
        model_->sex = c.sex;
        // Reset in each round, or the flag set by one case would carry over into the next.
        model_->userInfoChanged = 0;
        api_.script("ModifyInfo", {Reply::json(modifyAnswer(kName, c.sent, "", "gg.png"))});
        // Over a scene of its own: the profile panel's and the hall's
        // refreshes clear the flag once a second, and a slow answer could
        // let one run.
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        driver().frames(2);
        UserInfoEdit::startUserInfoEdit(50, 0);
        live(UserInfoEdit::kSlideSeconds + 2 * kFrame);
        ASSERT_TRUE(editor());
        // Any sex other than 1 is shown as a girl.
        EXPECT_EQ(editor()->isGirl(), c.sex != 1);
        if (c.tapX > 0) {
            tapOnPanel(c.tapX, 224);
        }
        ASSERT_TRUE(savedAndClosed());
        EXPECT_EQ(modifyParams().back()["sex"].asInt(), c.sent);
        EXPECT_EQ(model_->sex, c.sent);
        EXPECT_EQ(model_->userInfoChanged, c.flag);
    }
}

TEST_F(EditorTest, RefusalsAndFailuresToastByCodeCloseTheEditorAndKeepTheModel) {
    struct Case {
        Reply reply;
        const char* toast;
    };
    // Three codes have a toast of their own. Code 304, a server error and an answer without "ret"
    // close the editor silently. The refusals carry another name, sex and avatar, so a value taken
    // from one would show in the model.
    const Case cases[] = {
        {Reply::json(modifyAnswer("x", 2, "y", "z.png", 301)), "useredit_respone_tip1"},
        {Reply::json(modifyAnswer("x", 2, "y", "z.png", 302)), "useredit_respone_tip3"},
        {Reply::json(modifyAnswer("x", 2, "y", "z.png", 303)), "useredit_respone_tip2"},
        {Reply::json(modifyAnswer("x", 2, "y", "z.png", 304)), nullptr},
        {Reply::withStatus(500), nullptr},
        {Reply::json(R"({"desc":"no ret","data":{"name":"x"}})"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        api_.script("ModifyInfo", {c.reply});
        openEditor();
        typeName("abcdef");
        ASSERT_TRUE(savedAndClosed());
        EXPECT_EQ(toastTexts(), c.toast ? keyText(c.toast) : std::vector<std::string>{});
        EXPECT_EQ(model_->name, kName);
        EXPECT_EQ(model_->sex, 1);
        EXPECT_EQ(model_->avatar, "gg.png");
        EXPECT_EQ(model_->userInfoChanged, 0);
    }
    // Leaves time for a message sent by mistake to arrive, since a count of zero would otherwise
    // pass too early.
    live(0.2);
    EXPECT_EQ(profileMessages(), 0u);
}

TEST_F(EditorTest, TouchesAndTheBackKeyWaitForTheSlideAndASecondOpenDoesNothing) {
    // Taps the screen directly, where openEditor() is used elsewhere, because the test has to
    // catch the editor in the middle of its slide.
    driver().tap(683, 358);
    driver().frames(2);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(editor()->isAnimating());
    // Outside the panel. This tap and the back key would each close an editor at rest, but have to
    // be ignored during the slide.
    driver().tap(50, 50);
    driver().pressBack();
    // Kept to show that the second start leaves this editor in place and adds no other.
    UserInfoEdit* first = editor();
    UserInfoEdit::startUserInfoEdit(50, 0);
    live(UserInfoEdit::kSlideSeconds);
    ASSERT_EQ(editor(), first);
    EXPECT_EQ(driver().findAllByType("UserInfoEdit", scene()).size(), 1u);
    EXPECT_FALSE(editor()->isAnimating());
    EXPECT_EQ(editor()->getChildByTag(UserInfoEdit::kPanelTag)->getPosition(),
              eng::Point(400, 240));

    tapOnPanel(294, 178);  // inside the panel, on no widget
    EXPECT_FALSE(editor()->isAnimating());
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "tap outside");
        // The first round closes the editor that is already open, so only the second has to open
        // one.
        if (!editor()) {
            openEditor();
        }
        if (key) {
            driver().pressBack();
        } else {
            driver().tap(50, 50);
        }
        driver().frames(1);
        // Closing is a slide as well: the editor is still there, animating, until the time below
        // has passed.
        ASSERT_TRUE(editor());
        EXPECT_TRUE(editor()->isAnimating());
        live(UserInfoEdit::kSlideSeconds + kFrame);
        EXPECT_FALSE(editor());
    }
    // Closing in either way discards the edit and sends nothing.
    EXPECT_EQ(api_.requestCount(), 0u);
}

TEST_F(EditorTest, TheBackKeyWaitsForTheAnswerOfASave) {
    // The answer is held until release(), which keeps the save in flight while the back key is
    // pressed.
    api_.script("ModifyInfo", {Reply::json(modifyAnswer("abcdef", 1, "", "gg.png")).heldBack()});
    openEditor();
    typeName("abcdef");
    save();
    // Makes sure that the request is at the server before the key is pressed.
    ASSERT_TRUE(api_.waitForArrivals(1));
    driver().pressBack();
    // Longer than the closing slide, so an editor that had obeyed the key would be gone by now.
    live(UserInfoEdit::kSlideSeconds + kFrame);
    EXPECT_TRUE(editor()) << "closing now would leave the spinner for good";
    EXPECT_TRUE(spinning());
    api_.release();
    ASSERT_TRUE(pump([&] { return !editor() && !spinning(); })) << driver().dump();
    EXPECT_EQ(model_->name, "abcdef");
}

TEST_F(EditorTest, ACancelledPickerDoesNothing) {
    openEditor();
    // No picture named, or one that cannot be read: the picker is cancelled.
    const std::vector<std::string> picks = {"", driver().writablePath() + "/no-such.png"};
    for (size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(picks[i]);
        testsupport::setJavaProperty(kPickProperty, picks[i]);
        tapOnPanel(100, 208);
        live(0.3);
        // The calls add up over the rounds: the dialog opens each time, even though no picture
        // comes back.
        EXPECT_EQ(testsupport::javaCallsNamed("showAvatarDialog").size(), i + 1);
        EXPECT_EQ(MiscValue::avatar, 1);
        EXPECT_FALSE(spinning());
        EXPECT_EQ(model_->userInfoChanged, 0);
        EXPECT_EQ(api_.requestsFor("ModifyImage").size(), 0u);
        EXPECT_TRUE(editor());
    }
}

TEST_F(EditorTest, AFailedUploadToastsCountsTheUploadAndKeepsTheOldAvatar) {
    testsupport::setJavaProperty(kPickProperty, pickablePicture());
    api_.script("ModifyImage", {Reply::withStatus(500)});
    AchievementModel* achievements = AchievementModel::getInstance();
    // Read first and compared as a difference, so the test does not depend on what the counter
    // already holds.
    const int uploads = achievements->getCurNums(kUploadCounter);
    openEditor();
    tapOnPanel(100, 208);
    // Both conditions are needed, as there is no spinner before the upload starts either.
    ASSERT_TRUE(pump([&] { return api_.requestsFor("ModifyImage").size() == 1 && !spinning(); }));
    EXPECT_EQ(toastTexts(), keyText("useredit_avatar_upload_tip1"));
    // The attempt is what counts: the counter goes up and the changed flag is set although the
    // server failed.
    EXPECT_EQ(achievements->getCurNums(kUploadCounter), uploads + 1);
    EXPECT_EQ(model_->userInfoChanged, 1);
    EXPECT_EQ(model_->avatar, "gg.png");
    EXPECT_TRUE(modifyParams().empty());
    EXPECT_TRUE(editor());
}

TEST_F(EditorTest, AnEarlierUploadsAnswerIsNotTakenForThisOne) {
    // The earlier upload fails, but only after this one has started; this
    // one is accepted later.
    api_.script("ModifyImage", {Reply::withStatus(500).late(300ms),
                                Reply::json(R"({"ret":0,"desc":""})").late(900ms)});
    api_.script("ModifyInfo", {Reply::json(modifyAnswer(kName, 1, "", "avatar/52013.png"))});
    // Starts the earlier upload straight through the agent, with no editor involved.
    HttpAgent::getInstance()->doPostImage(pickablePicture());
    // The replies are handed out in order of arrival. Waiting here ties the failure to the earlier
    // upload and the success to the one from the editor.
    ASSERT_TRUE(api_.waitForArrivals(1));
    testsupport::setJavaProperty(kPickProperty, pickablePicture());
    openEditor();
    tapOnPanel(100, 208);
    // An accepted upload is followed by a ModifyInfo request, and the new avatar comes from its
    // answer. After a failed upload no such request is sent.
    ASSERT_TRUE(pump([&] { return modifyParams().size() == 1 && !spinning(); })) << driver().dump();
    EXPECT_EQ(api_.requestsFor("ModifyImage").size(), 2u);
    // Only the success toast. Had the earlier failure been taken for this upload,
    // useredit_avatar_upload_tip1 would show.
    EXPECT_EQ(toastTexts(), keyText("useredit_avatar_upload_tip2"));
    EXPECT_EQ(model_->avatar, "avatar/52013.png");
}

}  // namespace
