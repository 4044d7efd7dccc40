// After a real sign-in through the loading scene, the messages and rank pages
// as the hall opens them, through the real HTTP and hall clients against the
// loopback servers, with the Java stand-in behind; both lead back to the hall.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scene/Load/GameLoadScene.h"
#include "Scene/User/CurRMBRank.h"
#include "Scene/User/Message.h"
#include "Scene/User/MessageListLayer.h"
#include "Scene/User/Rank.h"
#include "Scene/User/RankRows.h"
#include "engine/platform/UserDefault.h"
#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/support/HallButtons.h"
#include "tests/support/servers/FrameServer.h"
#include "tests/support/servers/HallScripts.h"
#include "tests/user/ListPagesFixture.h"
#include "widgets/MyListView.h"
#include "widgets/Tab.h"

namespace {

using namespace userpages;
using testsupport::FrameServer;

// The scripted profile in SetUp spells out the same uid and skey; change them together, or the
// check on the signed request fails.
constexpr int kUid = 100000;
constexpr const char* kSkey = "k1";

// Runs the whole path from sign-in to the pages. SetUp starts a hall server beside the API server
// and scripts every answer the loading scene and the two pages ask for; signIn() then goes through
// the loading scene to the hall, and open() taps a hall button. The clients are process-wide
// singletons, so TearDown has to return them to a clean state.
class PagesEndToEndTest : public ListPagesTest {
protected:
    void SetUp() override {
        ListPagesTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before going on.
        if (HasFatalFailure()) {
            return;
        }
        const int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
        // Has to come before the cast below, which would turn a negative result such as -1 into
        // the valid-looking key 255.
        ASSERT_GE(key, 0);
        hall_ = std::make_unique<FrameServer>(static_cast<unsigned char>(key));
        // The server must be running before QxConfig is scripted, because that reply carries its
        // port.
        ASSERT_TRUE(hall_->start());
        testsupport::hall::script(*hall_, {});

        // Clears the stored account in both places, so that the loading scene registers a new
        // guest through AutoRegister instead of using one left by an earlier run.
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        saveFileToSDCard(".tamo", "");
        const std::string profile = R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest",)"
                                    R"("user":"g_user","password":"g_pass"}})";
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        api_.script("AutoRegister", {Reply::json(profile)});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        // Sends the hall client to the loopback server; the port is known only at run time and is
        // therefore joined into the JSON.
        api_.script(
            "QxConfig",
            {Reply::json(R"({"ret":0,"data":{"bigHorn":{"open":1,"ip":"127.0.0.1","port":)" +
                         std::to_string(hall_->port()) + "}}}")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        // The two lists carry different titles, so the title read later tells which of them was
        // shown.
        api_.script("MessageList", {Reply::json(R"({"ret":0,"data":{
            "sysmsgs":[{"title":"公告","date":1700000000,"content":"欢迎"}],
            "mymsgs":[{"title":"到账","date":1700000000,"content":"金币已到账"}]}})")});
        api_.script("RankList", {Reply::json(R"({"ret":0,"data":{
            "r1_list":[{"no":1,"name":"富豪","exp":0,"amount":880000}],
            "r2_list":[],"r3_list":[]}})")});
        api_.script("RankRecharge", {Reply::json(R"({"ret":0,"data":{
            "r4_list":[{"no":1,"name":"今日之星","exp":0,"amount":648}]}})")});
    }

    void TearDown() override {
        // Null if SetUp stopped early. The heartbeat is stopped first, so it is not running while
        // the channels are closed.
        if (model_) {
            model_->stopHeartbeat();
        }
        // The casts give the braced list one common element type. Connections and queued responses
        // would otherwise outlive this test and reach the next one in the same process.
        for (TcpChannel* client : {static_cast<TcpChannel*>(MyTcpClient::getInstance()),
                                   static_cast<TcpChannel*>(TcpClient::getInstance()),
                                   static_cast<TcpChannel*>(RoomMillionTcpClient::getInstance()),
                                   static_cast<TcpChannel*>(LotteryTcpClient::getInstance())}) {
            client->disconnect(1);
            client->reset_response_queue();
        }
        ListPagesTest::TearDown();
        // Destroyed last, after its clients have disconnected and the base fixture has shut down.
        // It may be null if SetUp failed, which reset() allows.
        hall_.reset();
    }

    // The loading scene signs in as a new guest and opens the hall.
    ::testing::AssertionResult signIn() {
        show(GameLoadScene::scene());
        // Set once the scene is up, so the agent ends up on the loopback server whatever address
        // it held before.
        HttpAgent::getInstance()->setUrl(api_.apiUrl());
        if (!pump([&] { return showsType("GameHall"); })) {
            return ::testing::AssertionFailure() << "no hall\n" << driver().dump();
        }
        // Reading the toasts here also uses up the sign-in toast, so the check at the end of the
        // test sees only what came later.
        if (toasts() != textOf("loadGame_login_succ")) {
            return ::testing::AssertionFailure() << "no sign-in toast";
        }
        return ::testing::AssertionSuccess();
    }
    // The hall's button opens its page.
    ::testing::AssertionResult open(int buttonTag) {
        ::testing::AssertionResult tapped = testsupport::tapHallButton(driver(), buttonTag);
        // Lets the change of scene finish. The result reports only the tap; whether the right page
        // opened is for the caller to check.
        driver().advance(0.5);
        return tapped;
    }
    // Both pages must be gone as well, so a moment when the hall and a page are on the screen
    // together does not count as back.
    bool backInHall() {
        return pump(
            [&] { return showsType("GameHall") && !showsType("Message") && !showsType("Rank"); });
    }
    static std::string firstName(eng::Node* listLayer, int listTag, int nameTag) {
        auto* list =
            listLayer ? dynamic_cast<MyListView*>(listLayer->getChildByTag(listTag)) : nullptr;
        // The count is checked before the first item is taken; a missing layer, a missing list and
        // an empty list all give an empty string.
        return list && list->getCount() > 0 ? labelText(list->getItem(0, 0), nameTag) : "";
    }
    void pickTab(eng::Node* page, int barTag, int id) {
        tapOn(page->getChildByTag(barTag)->getChildByTag(id));
    }

    std::unique_ptr<FrameServer> hall_;
};

TEST_F(PagesEndToEndTest, TheSignedInPlayerReadsMessagesAndRanksAndReturnsToTheHall) {
    ASSERT_TRUE(signIn());
    // The hall login runs beside the API calls, so it is waited for. A failure is recorded without
    // stopping the test, as the pages can still be checked.
    EXPECT_TRUE(pump([&] { return !testsupport::hall::received(*hall_, 1001).empty(); }))
        << "the hall channel logged in";

    ASSERT_TRUE(open(GameHall::kMessagesTag));
    ASSERT_TRUE(answered("MessageList", 1)) << driver().dump();
    const ApiServer::Request asked = api_.requestsFor("MessageList").at(0);
    EXPECT_TRUE(asked.signatureOk);
    // The uid and skey from the registration reply must come back in the page's own request, which
    // shows that the session was carried over.
    EXPECT_EQ(asked.value("uid"), std::to_string(kUid));
    EXPECT_EQ(asked.value("skey"), kSkey);
    eng::Node* mine = driver().findByType("MyMessage", scene());
    EXPECT_EQ(firstName(mine, MessageListLayer::kListTag, MessageListLayer::kTitleTag), "到账")
        << driver().dump();
    // This page is left with the back key and the rank page with the button on the screen, so both
    // ways are covered.
    driver().pressBack();
    ASSERT_TRUE(backInHall()) << driver().dump();

    ASSERT_TRUE(open(GameHall::kRankTag));
    ASSERT_TRUE(answered("RankList", 1)) << driver().dump();
    eng::Node* page = driver().findByType("Rank", scene());
    ASSERT_NE(page, nullptr);
    // The opening list comes from r1_list of the RankList answer.
    EXPECT_EQ(firstName(page->getChildByTag(Rank::kGold), rankrows::kListTag, rankrows::kNameTag),
              "富豪");
    // This tab has a request of its own, RankRecharge, which is answered separately from the
    // RankList one.
    pickTab(page, Rank::kTabTag, Rank::kToday);
    ASSERT_TRUE(answered("RankRecharge", 1));
    eng::Node* today = page->getChildByTag(Rank::kToday);
    // The list has its own wait marker besides the general spinner, so answered() alone does not
    // prove that the rows are in place.
    ASSERT_TRUE(pump([&] { return today->getChildByTag(CurRMBRank::kWaitTag) == nullptr; }));
    EXPECT_EQ(firstName(today, rankrows::kListTag, rankrows::kNameTag), "今日之星");
    driver().tap(50, 450);
    ASSERT_TRUE(backInHall()) << driver().dump();
    // The sign-in toast was already taken, so any toast left here would be an error from one of
    // the pages.
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
