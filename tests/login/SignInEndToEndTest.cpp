// The sign-in as a player meets it: the settings point every host at the
// loopback servers, and the loading scene, the login form, the real HTTP
// client, the hall and lottery clients and the Java stand-in do the rest.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Scene/Load/GameLoadScene.h"
#include "app/AppSettings.h"
#include "engine/platform/UserDefault.h"
#include "globally/GlobalService.h"
#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "tests/login/LoginFixture.h"
#include "tests/support/FastNetTimings.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "tests/support/servers/LotteryScript.h"

namespace {

using namespace logintest;
using testsupport::FrameServer;
using testsupport::LotteryScript;
using Reply = ApiServer::Reply;
namespace hall = testsupport::hall;

// Design points of the login form.
constexpr float kLoginFieldX = 400, kLoginAccountY = 271, kLoginPasswordY = 201, kButtonY = 86;

// Builds the success answer that the AutoRegister and Login scripts share. The two arguments go
// into the JSON text unescaped, so neither may hold a quote or a backslash.
std::string profile(const std::string& user, const std::string& password) {
    return R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest","user":")" + user +
           R"(","password":")" + password + R"(","avatar":"gg.png"}})";
}

// Adds a hall server, a lottery server and loopback settings to the form fixture. The TCP clients
// and the settings are singletons that outlive a test, so what SetUp changes in them TearDown has
// to undo.
class SignInEndToEndTest : public FormTest {
protected:
    void SetUp() override {
        // Before the launch starts their threads, which read them as they go.
        for (TcpChannel* client : clients()) {
            client->setTimings(testsupport::fastTimings());
        }
        FormTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // looked for here before going on.
        if (HasFatalFailure()) {
            return;
        }
        // One key serves both frame servers. The range check comes before the cast, since a
        // negative result would otherwise turn into a valid looking byte.
        const int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        ASSERT_GE(key, 0);
        hallServer_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        lotteryServer_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        ASSERT_TRUE(hallServer_->start());
        ASSERT_TRUE(lotteryServer_->start());
        hall::script(*hallServer_, {250000, 1000, 1, 0});
        // The script works on the lottery server by reference, so it is made after that server.
        lottery_ = std::make_unique<LotteryScript>(*lotteryServer_, LotteryScript::Period{});

        // Both server sets are the loopback server, as a settings file names it.
        AppSettings& settings = AppSettings::getInstance();
        // Starting from a copy of the current values changes the three host lists and leaves the
        // other settings as they were.
        AppSettings::Values values = settings.values();
        const std::string api = api_.apiUrl();
        // Cuts the trailing "api.php?", 8 characters, so that a URL ending in "/api.php?" ends in
        // "/" and paths such as "img/" can be appended.
        const std::string base = api.substr(0, api.size() - std::string("api.php?").size());
        values.apiHosts = {base, base};
        values.photoHosts = {base, base};
        values.imageHosts = {base + "img/", base + "img/"};
        settings.setValues(values);

        // The stored account would carry over from an earlier test. Without one the loading scene
        // registers a guest, which the first test counts on.
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        store.setIntegerForKey("serverindex", 0);
        saveFileToSDCard(".tamo", "");
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        api_.script("AutoRegister", {Reply::json(profile("g_user", "g_pass"))});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        // Tells the client where the two frame servers listen: bigHorn gets the hall server's port
        // and lottery_ticket the lottery server's. Both servers must be running by now.
        api_.script(
            "QxConfig",
            {Reply::json(R"({"ret":0,"data":{"bigHorn":{"open":1,"ip":"127.0.0.1","port":)" +
                         std::to_string(hallServer_->port()) +
                         R"(,"money":1000},"lottery_ticket":{"open":1,"ip":"127.0.0.1",)"
                         R"("port":)" +
                         std::to_string(lotteryServer_->port()) + "}}}")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        takeJavaCalls();
    }

    // Also runs when SetUp stopped halfway, hence the null checks. The timers stop first, then the
    // servers, then the clients.
    void TearDown() override {
        if (model_) {
            model_->stopHeartbeat();
        }
        if (g_pGlobalService) {
            g_pGlobalService->stopUpdateSocketData();
            g_pGlobalService->stopUpdateDownTime();
        }
        // The servers first: the lottery's answers use its script.
        if (lotteryServer_) {
            lotteryServer_->stop();
        }
        if (hallServer_) {
            hallServer_->stop();
        }
        for (TcpChannel* client : clients()) {
            // The clients live on into the next test, which must not inherit an open connection or
            // queued answers.
            client->disconnect(1);
            client->reset_response_queue();
        }
        lottery_.reset();
        FormTest::TearDown();
        // Takes the loopback hosts back out of the shared settings.
        AppSettings::getInstance().reload();
    }

    static std::vector<TcpChannel*> clients() {
        return {MyTcpClient::getInstance(), LotteryTcpClient::getInstance()};
    }
    bool reachesHall() {
        return pump([&] { return showsHall(); });
    }
    // Frames until each frame server has had `n` logins.
    bool bothServersSeeLogins(size_t n) {
        // The counts cover the whole test, so a second start waits for 2 logins, not for 1 more.
        return pump([&] {
            return hall::received(*hallServer_, 1001).size() >= n &&
                   hall::received(*lotteryServer_, 1001).size() >= n;
        });
    }
    // The user names of the Login requests in the order they came, so a test can compare the whole
    // sequence.
    std::vector<std::string> loginUsers() const {
        std::vector<std::string> users;
        for (const auto& request : api_.requestsFor("Login")) {
            users.push_back(request.param()["user"].asString());
        }
        return users;
    }

    std::unique_ptr<FrameServer> hallServer_;
    std::unique_ptr<FrameServer> lotteryServer_;
    std::unique_ptr<LotteryScript> lottery_;
};

TEST_F(SignInEndToEndTest, AGuestIsRegisteredAndTheNextStartLogsInWithTheSavedAccount) {
    api_.script("Login", {Reply::json(profile("g_user", "g_pass"))});
    show(GameLoadScene::scene());
    ASSERT_TRUE(reachesHall()) << driver().dump();
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));
    // The hall scene can show before the frames arrive. Waiting here also makes sure that front()
    // below has an element.
    ASSERT_TRUE(bothServersSeeLogins(1));
    EXPECT_EQ(hall::received(*hallServer_, 1001).front()["uid"].asInt(), 100000);
    EXPECT_EQ(api_.requestsFor("AutoRegister").size(), 1u);
    EXPECT_TRUE(loginUsers().empty());
    EXPECT_EQ(api_.requestsFor("GoodsList").size(), 1u);

    // The loading scene again, as after a relaunch: the saved account logs in.
    show(GameLoadScene::scene());
    // The hall of the first start is still on show at this point. Without waiting for the loading
    // scene, reachesHall could succeed at once on the old scene.
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); }));
    ASSERT_TRUE(reachesHall()) << driver().dump();
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));
    EXPECT_EQ(loginUsers(), std::vector<std::string>{"g_user"});
    EXPECT_EQ(api_.requestsFor("Login").back().param()["password"].asString(), "g_pass");
    EXPECT_EQ(api_.requestsFor("AutoRegister").size(), 1u);
    EXPECT_TRUE(bothServersSeeLogins(2));
}

TEST_F(SignInEndToEndTest, AfterARefusedLoginATypedAccountReachesTheHallThroughTheForm) {
    // Saved after SetUp has blanked the store, so the loading scene tries this account instead of
    // registering a guest.
    ASSERT_TRUE(PasswordVault::save("old_user", "old_pass"));
    // Two answers for three logins: the refusal meets the saved account, the success meets the
    // form, and the new loading scene's login has no entry of its own.
    api_.script("Login", {Reply::json(R"({"ret":105,"desc":"locked"})"),
                          Reply::json(profile("typed_user", "typed_pw"))});
    show(GameLoadScene::scene());
    ASSERT_TRUE(pump([&] { return showsType("Login"); })) << driver().dump();
    driver().advance(0.5);  // the form's slide

    fill(kLoginFieldX, kLoginAccountY, "typed_user");
    fill(kLoginFieldX, kLoginPasswordY, "typed_pw");
    driver().tap(400, kButtonY);
    // The form leads back to a loading scene, which logs in once more with the account just saved.
    ASSERT_TRUE(pump([&] { return showsLoadingScene(); })) << driver().dump();
    ASSERT_TRUE(reachesHall()) << driver().dump();
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));
    // The refused saved account, the form's login, the new loading scene's.
    EXPECT_EQ(loginUsers(), (std::vector<std::string>{"old_user", "typed_user", "typed_user"}));
    EXPECT_EQ(PasswordVault::load().user, "typed_user");
    EXPECT_TRUE(api_.requestsFor("AutoRegister").empty());
    EXPECT_TRUE(bothServersSeeLogins(1));
}

}  // namespace
