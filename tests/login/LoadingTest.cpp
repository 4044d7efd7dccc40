// The loading scene through the headless driver, against the loopback API
// server through the real HTTP client and the Java stand-in's SD card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/json.h>

#include "Scene/Hall/Bonus.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Load/GameLoadScene.h"
#include "Scene/Login/Login.h"
#include "app/AppSettings.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "tests/login/LoginFixture.h"
#include "widgets/AlertDialog.h"

namespace {

using namespace logintest;
using Reply = ApiServer::Reply;

// The key is read from the settings file on the first call and kept for the rest of the run, so
// the expected text is scrambled with the same byte each time.
std::string scrambled(const std::string& text) {
    static const int key = ApiServer::scramblerKeyFromSettings(ApiServer::settingsPath());
    return ApiServer::scramble(text, static_cast<unsigned char>(key));
}

// `extra` is pasted in after the avatar, still inside `data`, so it must start with a comma, as in
// `,"is_get":0`. The closing `}}` ends `data` and then the whole answer.
std::string profile(const std::string& extra = "") {
    return R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest","user":"g_user",)"
           R"("password":"g_pass","avatar":"gg.png")" +
           extra + "}}";
}

class LoadingTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked up here before the server is scripted.
        if (HasFatalFailure()) {
            return;
        }
        eng::UserDefault& store = eng::UserDefault::getInstance();
        // With the key-value store and the card's file both empty, a test that saves nothing
        // itself starts without an account and goes through AutoRegister.
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        store.setIntegerForKey("serverindex", 0);
        saveFileToSDCard(".tamo", "");
        // Default answers that lead straight to the hall. A test scripts an action again to change
        // just that step, and tests that open the scene in a loop count on one scripted reply
        // serving each pass.
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        api_.script("Login", {Reply::json(profile())});
        api_.script("AutoRegister", {Reply::json(profile())});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("QxConfig", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("LoginReward",
                    {Reply::json(R"({"ret":0,"data":{"money":1000,"add_money":100}})")});
        // Drops the calls made during setup, so a test's first look at the toasts holds only its
        // own.
        takeJavaCalls();
    }
    // A new loading scene pointed at the loopback server before its first
    // request, one second after it opens.
    void open() {
        show(GameLoadScene::scene());
        // The scene picks a server address of its own when it starts, so this has to come after
        // show(). Set earlier, the loopback address would be replaced.
        HttpAgent::getInstance()->setUrl(api_.apiUrl());
    }
    // Null once another scene has taken over, so tests assert on it before they read the state.
    GameLoadScene* layer() const {
        return scene() ? static_cast<GameLoadScene*>(driver().findByType("GameLoadScene", scene()))
                       : nullptr;
    }
    std::string label() const {
        GameLoadScene* load = layer();
        auto* text =
            load ? dynamic_cast<eng::LabelTTF*>(load->getChildByTag(GameLoadScene::kLabelTag))
                 : nullptr;
        // An empty string stands for no loading scene or no label, and run() leaves it out of the
        // record.
        return text ? text->getString() : "";
    }
    // Frames until `done`, the label's changes kept.
    bool run(const std::function<bool()>& done) {
        // The label is sampled before `done` is asked, so the text showing when the condition
        // comes true is still recorded. This happens once before the first frame and then after
        // each one.
        return pump([&] {
            const std::string now = label();
            // Only a change is kept: frames reading 5%, 5%, 40% give two entries.
            if (!now.empty() && (labels_.empty() || labels_.back() != now)) {
                labels_.push_back(now);
            }
            return done();
        });
    }
    bool reachesHall() {
        // Fails after pump()'s five seconds, so callers assert on the result.
        return run([&] { return showsType("GameHall"); });
    }
    // Taps the open dialog's ok (tag 20) or cancel (21) once it has slid in.
    void answerDialog(int buttonTag) {
        live(0.5);
        auto* dialog = static_cast<AlertDialog*>(driver().findByType("AlertDialog", scene()));
        // A failed ASSERT leaves only this helper. The calling test goes on and fails at its own
        // next check.
        ASSERT_NE(dialog, nullptr) << driver().dump();
        eng::Node* button = dialog->getPanel()->getChildByTag(buttonTag);
        ASSERT_NE(button, nullptr) << driver().dump();
        // The button's position is relative to its parent, the panel, while the tap is given in
        // world coordinates.
        const eng::Point at = dialog->getPanel()->convertToWorldSpace(button->getPosition());
        driver().tap(at.x, at.y);
        driver().frames(1);
    }
    // Grows over every run() of a test and is not cleared in between, so a test that compares it
    // should open the scene once.
    std::vector<std::string> labels_;
};

TEST_F(LoadingTest, AGuestRegistrationReachesTheHallWithTheLabelSequenceAndSavesTheAccount) {
    model_->toLoginFromLoading = 1;  // left by an earlier trip to the login form
    open();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    // The first label ends in an ASCII percent sign and the others in the full-width one. The
    // comparison is byte for byte, so the two must not be evened out.
    EXPECT_EQ(labels_, (std::vector<std::string>{"5%", "10％", "40％", "70％", "100％"}));
    EXPECT_EQ(api_.requestsFor("AutoRegister").size(), 1u);
    EXPECT_TRUE(api_.requestsFor("Login").empty());
    const PasswordVault::Account saved = PasswordVault::load();
    EXPECT_EQ(saved.user, "g_user");
    EXPECT_EQ(saved.password, "g_pass");
    // The separator is a slash followed by the letter n, two characters, and not a newline.
    EXPECT_EQ(getContentFromSDCard(".tamo"), scrambled("g_user") + "/n" + scrambled("g_pass"));
    // The comparison is with the whole list, so a second toast of any kind would fail it too.
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));
    EXPECT_EQ(model_->toLoginFromLoading, 0);
}

struct AccountCase {
    const char* name;
    const char* user;      // stored under "user"
    const char* password;  // stored under "password" as it is
    bool sealPassword;     // stored through the vault instead
    std::string tamo;
    const char* loginUser;  // the login's user, or null for a guest registration
};

TEST_F(LoadingTest, TheSavedAccountDecidesBetweenLoginAndGuestRegistration) {
    // An account counts only when both halves can be read. A user without a password, a card file
    // without the separator and a seal that does not open all end in a guest registration, with no
    // login tried.
    const AccountCase cases[] = {
        {"none", "", "", false, "", nullptr},
        {"key-value only", "kv_user", "kv_pass", true, "", "kv_user"},
        {".tamo only", "", "", false, scrambled("sd_user") + "/n" + scrambled("sd_pass"),
         "sd_user"},
        {".tamo without separator", "", "", false, scrambled("sd_user"), nullptr},
        {"half a pair", "kv_user", "", false, "", nullptr},
        {"unopenable seal", "kv_user", "$sealed1$bm90IGEgc2VhbA==", false, "", nullptr},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::UserDefault& store = eng::UserDefault::getInstance();
        if (c.sealPassword) {
            ASSERT_TRUE(PasswordVault::save(c.user, c.password));
        } else {
            store.setStringForKey("user", c.user);
            store.setStringForKey("password", c.password);
        }
        // Written even when empty, because the case before leaves its own account on the card and
        // this one would otherwise log in with it.
        saveFileToSDCard(".tamo", c.tamo);
        // The server's record runs on through all the cases, so each one compares against the
        // counts from before it opened the scene.
        const size_t logins = api_.requestsFor("Login").size();
        const size_t guests = api_.requestsFor("AutoRegister").size();
        open();
        ASSERT_TRUE(reachesHall()) << driver().dump();
        // Only empties the log of Java calls; the texts do not matter here.
        toasts();
        if (c.loginUser) {
            ASSERT_EQ(api_.requestsFor("Login").size(), logins + 1);
            EXPECT_EQ(api_.requestsFor("Login").back().param()["user"].asString(), c.loginUser);
            EXPECT_EQ(api_.requestsFor("AutoRegister").size(), guests);
            // A login has to leave its account in the vault as well, also when it came from the
            // card alone.
            EXPECT_EQ(PasswordVault::load().user, c.loginUser);
        } else {
            EXPECT_EQ(api_.requestsFor("Login").size(), logins);
            EXPECT_EQ(api_.requestsFor("AutoRegister").size(), guests + 1);
            EXPECT_EQ(PasswordVault::load().user, "g_user");
            // A guest registration replaces whatever the card held, including the half that could
            // not be used.
            EXPECT_EQ(getContentFromSDCard(".tamo"),
                      scrambled("g_user") + "/n" + scrambled("g_pass"));
        }
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
    }
}

TEST_F(LoadingTest, RefusalsOfTheSignInOpenADialogOrTheLoginScene) {
    struct Case {
        int ret;
        bool toLogin;
        int state;  // where the scene waits under its dialog
    };
    // Codes 100 and 110 wait in state 3 and an unlisted code such as 7 in state 10. Code 105 goes
    // to the login scene, so its state is never compared.
    const Case cases[] = {{100, false, 3}, {110, false, 3}, {105, true, 3}, {7, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ret);
        // The 105 case sets this to 1, and the value must not carry over into the next pass.
        model_->toLoginFromLoading = 0;
        api_.script("AutoRegister",
                    {Reply::json(R"({"ret":)" + std::to_string(c.ret) + R"(,"desc":"no"})")});
        open();
        if (c.toLogin) {
            ASSERT_TRUE(run([&] { return showsType("Login"); })) << driver().dump();
            EXPECT_EQ(model_->toLoginFromLoading, 1);
            EXPECT_EQ(model_->loginType, 0);
            continue;
        }
        ASSERT_TRUE(run([&] { return showsType("AlertDialog"); })) << driver().dump();
        // Some more frames under the open dialog, so that one opened again on each frame would
        // show up in the count below.
        driver().frames(5);
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->state(), c.state);
        EXPECT_EQ(driver().findAllByType("AlertDialog", scene()).size(), 1u);
        EXPECT_FALSE(showsType("GameHall"));
        takeJavaCalls();
    }
}

TEST_F(LoadingTest, ATransportFailureSwitchesTheServerSetAndAnythingButOneCountsAsZero) {
    struct Case {
        int stored;
        int switched;
    };
    // The stored index flips between 0 and 1. A 7 is taken as 0 first and therefore becomes 1, not
    // 8 or 0.
    const Case cases[] = {{0, 1}, {1, 0}, {7, 1}};
    // The server is reached but answers with status 500, which the scene handles as a failed
    // transport.
    api_.script("Update", {Reply::withStatus(500)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        eng::UserDefault::getInstance().setIntegerForKey("serverindex", c.stored);
        open();
        ASSERT_TRUE(run([&] { return showsType("AlertDialog"); })) << driver().dump();
        ASSERT_NE(layer(), nullptr);
        EXPECT_EQ(layer()->state(), 9);
        EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("serverindex"), c.switched);
        ASSERT_EQ(model_->apiUrls.size(), 2u);
        // The last 8 characters are `api.php?`. A shorter address would make the subtraction wrap
        // round and substr throw, which also fails the test.
        EXPECT_EQ(model_->apiUrls[0].substr(model_->apiUrls[0].size() - 8), "api.php?");
        EXPECT_EQ(model_->uploadUrls[1].substr(model_->uploadUrls[1].size() - 26),
                  "api.php?action=ModifyImage");
        // Here the address must not end in a slash, and back() needs it to be non-empty.
        EXPECT_NE(model_->imageUrls[0].back(), '/');
        takeJavaCalls();
    }
}

TEST_F(LoadingTest, AfterTheLoginTheBonusOrTheAnnouncementsOpen) {
    struct Case {
        const char* profileExtra;
        const char* config;
        const char* opens;  // the pop-up on the hall, or null
    };
    // The bonus needs `is_get` 0 and a day count above zero, as in the first case. Otherwise the
    // announcements open, provided `open` is the number 1; the string "1" opens nothing. The last
    // value is 2 to the power of 32 plus 1, so cutting it to 32 bits would give 1 and wrongly open
    // them.
    const Case cases[] = {
        {R"(,"is_get":0,"login_days":2)", R"({"ret":0,"data":{}})", "Bonus"},
        {R"(,"is_get":1,"login_days":2)", R"({"ret":0,"data":{"an":{"open":1}}})", "AnnLayer"},
        {R"(,"is_get":0,"login_days":0)", R"({"ret":0,"data":{"an":{"open":1}}})", "AnnLayer"},
        {R"(,"is_get":0,"login_days":0)", R"({"ret":0,"data":{"an":{"open":"1"}}})", nullptr},
        // Past what an int holds: no announcements, and no crash reading it.
        {R"(,"is_get":0,"login_days":0)", R"({"ret":0,"data":{"an":{"open":4294967297}}})",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        api_.script("AutoRegister", {Reply::json(profile(c.profileExtra))});
        api_.script("QxConfig", {Reply::json(c.config)});
        open();
        ASSERT_TRUE(reachesHall()) << driver().dump();
        driver().frames(2);
        toasts();
        // Both types are checked in each case, so a pop-up that should have stayed away is caught
        // as well as one that is missing.
        for (const char* type : {"Bonus", "AnnLayer"}) {
            EXPECT_EQ(showsType(type), c.opens && std::string(c.opens) == type) << type;
        }
    }
}

TEST_F(LoadingTest, ARefusedVersionShowsOneDialogHoweverManyFramesPass) {
    // Both non-zero statuses must stop the start at the dialog.
    for (int status : {1, 2}) {
        SCOPED_TRACE(status);
        api_.script("Update",
                    {Reply::json(R"({"ret":0,"data":{"app_status":)" + std::to_string(status) +
                                 R"(,"app_desc":"old","url":"http://x/"}})")});
        open();
        ASSERT_TRUE(run([&] { return showsType("AlertDialog"); })) << driver().dump();
        live(2.0);
        EXPECT_EQ(driver().findAllByType("AlertDialog", scene()).size(), 1u);
        ASSERT_NE(layer(), nullptr);
        // Still the state in which the answer arrived. The sign-in has not begun, which the
        // missing AutoRegister request confirms.
        EXPECT_EQ(layer()->state(), 0);
        EXPECT_EQ(api_.requestsFor("AutoRegister").size(), 0u);
        takeJavaCalls();
    }
}

TEST_F(LoadingTest, AVersionCodeEqualToTheClientsGoesOn) {
    // `isForce` is 1 on purpose: an equal code is not newer, so the flag must have no effect.
    api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":)" +
                                       std::to_string(model_->updateVal) + R"(,"isForce":1}})")});
    open();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    EXPECT_EQ(model_->hasUpdate, 0);
    toasts();
}

TEST_F(LoadingTest, TheMusicPlaysSlightlyBelowTheStoredVolumeWhichStaysAsStored) {
    struct Case {
        int isFirst;
        double stored;
        double model;  // KazModel::bgMusic afterwards
        float engine;  // the engine's music volume
    };
    // The engine gets 0.06 less than the model, held between 0 and 1. On a first start 0.5
    // replaces the stored 0.9 and gives 0.44; 0.03 would fall to -0.03 and gives 0; 1.5 would be
    // 1.44 and gives 1.
    const Case cases[] = {{0, 0.9, 0.5, 0.44f}, {1, 0.03, 0.03, 0.0f}, {1, 1.5, 1.5, 1.0f}};
    eng::UserDefault& store = eng::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.setIntegerForKey("isFirst", c.isFirst);
        store.setDoubleForKey("bgMusic", c.stored);
        // The volume is set while the scene opens, so no server address is needed.
        show(GameLoadScene::scene());
        EXPECT_DOUBLE_EQ(model_->bgMusic, c.model);
        EXPECT_DOUBLE_EQ(store.getDoubleForKey("bgMusic"), c.model);
        EXPECT_NEAR(eng::AudioEngine::getInstance().getBackgroundMusicVolume(), c.engine, 1e-6);
        EXPECT_EQ(store.getIntegerForKey("isFirst"), 1);
    }
}

TEST_F(LoadingTest, TheBonusClosedAfterTheLoadingSceneIsGoneOpensTheAnnouncements) {
    // Both pop-ups are due here. The bonus comes first and the announcements wait until it has
    // closed.
    api_.script("AutoRegister", {Reply::json(profile(R"(,"is_get":0,"login_days":2)"))});
    api_.script("QxConfig", {Reply::json(R"({"ret":0,"data":{"an":{"open":1}}})")});
    open();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    driver().frames(3);
    toasts();
    // The point of the test: the callback set on the bonus has to work after the scene that opened
    // it has left the screen.
    EXPECT_FALSE(showsLoadingScene());
    auto* bonus = static_cast<Bonus*>(driver().findByType("Bonus", scene()));
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(showsType("AnnLayer"));
    bonus->closeCallBack();
    // The bonus slides out before it goes, so the whole slide must pass before the callback's
    // effect can be seen.
    driver().advance(Bonus::kSlideSeconds);
    driver().frames(2);
    EXPECT_FALSE(showsType("Bonus"));
    EXPECT_TRUE(showsType("AnnLayer"));
}

TEST_F(LoadingTest, ANewerVersionPromptsWhenForcedAndOtherwiseGoesOn) {
    for (int isForce : {1, 0}) {
        SCOPED_TRACE(isForce);
        // One above the client's own number, the smallest code that counts as newer.
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":)" +
                                           std::to_string(model_->updateVal + 1) +
                                           R"(,"isForce":)" + std::to_string(isForce) +
                                           R"(,"verName":"9.9","features":"new"}})")});
        const size_t guests = api_.requestsFor("AutoRegister").size();
        open();
        if (isForce == 1) {
            ASSERT_TRUE(run([&] { return driver().find("3333") != nullptr; })) << driver().dump();
            // A further second without an answer must not let the start go on behind the prompt.
            live(1.0);
            ASSERT_NE(layer(), nullptr);
            EXPECT_EQ(layer()->state(), 0);
            EXPECT_EQ(api_.requestsFor("AutoRegister").size(), guests);
        } else {
            ASSERT_TRUE(reachesHall()) << driver().dump();
            EXPECT_EQ(api_.requestsFor("AutoRegister").size(), guests + 1);
            toasts();
        }
        // The update is noted in both passes; `isForce` only decides whether the player is stopped
        // for it.
        EXPECT_EQ(model_->hasUpdate, 1);
        EXPECT_EQ(model_->isForce, isForce);
    }
    model_->isForce = 0;
}

TEST_F(LoadingTest, AnOutdatedVersionAnsweredYesOpensTheDownloadAndEnds) {
    api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":2,"app_desc":"old",)"
                                       R"("url":"http://downloads.test/new.apk"}})")});
    open();
    ASSERT_TRUE(run([&] { return showsType("AlertDialog"); })) << driver().dump();
    // Taking the calls also empties the log, so the list compared after the tap holds only what
    // the answer caused.
    for (const JavaCall& call : takeJavaCalls()) {
        EXPECT_TRUE(call.method != "openURL" && call.method != "toExitGame")
            << ::testing::PrintToString(call) << " before the answer";
    }
    answerDialog(20);
    // The order is part of the check: the toast and the download have to be sent off before the
    // game is told to exit.
    EXPECT_EQ(takeJavaCalls(), (std::vector<JavaCall>{
                                   toast("loadGame_show_intall"),
                                   {"openURL", {"http://downloads.test/new.apk"}},
                                   {"toExitGame", {}},
                               }));
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // The Director is shared by the whole process, so its ended state is cleared before the
    // teardown runs.
    eng::Director::getInstance()->reset();
}

TEST_F(LoadingTest, TheRetryAfterATransportFailureUsesTheSwitchedServerSet) {
    // Set 0 is the loopback server, set 1 a port nobody listens on.
    AppSettings& settings = AppSettings::getInstance();
    AppSettings::Values values = settings.values();
    const std::string api = api_.apiUrl();
    // Cuts `api.php?` off the end, since a host entry holds only the part before it.
    const std::string base = api.substr(0, api.size() - std::string("api.php?").size());
    values.apiHosts = {base, "http://127.0.0.1:1/"};
    settings.setValues(values);
    eng::UserDefault::getInstance().setIntegerForKey("serverindex", 1);

    // show() and not open(): setting the loopback address by hand would hide which server set the
    // scene chose.
    show(GameLoadScene::scene());
    ASSERT_TRUE(run([&] { return showsType("AlertDialog"); })) << driver().dump();
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->state(), 9);
    // Nothing arrived, so the failure came from set 1 and not from the loopback server.
    EXPECT_EQ(api_.requestsFor("Update").size(), 0u);
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("serverindex"), 0);
    takeJavaCalls();

    answerDialog(20);
    ASSERT_TRUE(showsLoadingScene()) << driver().dump();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    // Exactly one request got through, and that is the retry's after the index went to 0.
    EXPECT_EQ(api_.requestsFor("Update").size(), 1u);
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));
    // Puts the file's settings back in the shared instance. An assertion that ends the test
    // earlier skips this, but SetUp loads the file again for the next test.
    ASSERT_TRUE(settings.loadFromFile(ApiServer::settingsPath()));
}

TEST_F(LoadingTest, APasswordHoldingTheScramblersKeyComesBackByteForByte) {
    static const char key =
        static_cast<char>(ApiServer::scramblerKeyFromSettings(ApiServer::settingsPath()));
    // Starting from a std::string makes the `+` append the key's byte; with a bare literal it
    // would move a pointer.
    const std::string password = std::string("pa") + key + "ss";
    // Built with the JSON writer and not with profile(), because the key's byte may need escaping
    // inside a JSON string.
    Json::Value answer = Json::objectValue;
    answer["ret"] = 0;
    Json::Value& data = answer["data"];
    data["uid"] = 100000;
    data["skey"] = "k1";
    data["name"] = "guest";
    data["user"] = "g_user";
    data["password"] = password;
    data["avatar"] = "gg.png";
    api_.script("AutoRegister",
                {Reply::json(Json::writeString(Json::StreamWriterBuilder(), answer))});
    open();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    toasts();
    const std::string tamo = getContentFromSDCard(".tamo");
    // The search covers the string's full length, so it also shows that the file was read back
    // past the NUL and not cut off there.
    EXPECT_NE(tamo.find('\0'), std::string::npos) << "the key's character scrambles to NUL";
    EXPECT_EQ(tamo, scrambled("g_user") + "/n" + scrambled(password));

    // The next start finds only the card's copy and logs in with it.
    eng::UserDefault::getInstance().setStringForKey("user", "");
    eng::UserDefault::getInstance().setStringForKey("password", "");
    open();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    toasts();
    // The first start registered and the second logged in, so one login in total proves that the
    // card's copy was used.
    ASSERT_EQ(api_.requestsFor("Login").size(), 1u);
    EXPECT_EQ(api_.requestsFor("Login").back().param()["password"].asString(), password);
}

}  // namespace
