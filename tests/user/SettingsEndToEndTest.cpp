// From a real sign-in to the settings, the feedback form and back, through the
// real HTTP client against the loopback API server, the Java stand-in behind.
#include <gtest/gtest.h>

#include <string>

#include "Scene/Load/GameLoadScene.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/HallButtons.h"
#include "tests/user/SettingsFixture.h"

namespace {

using namespace usertest;
using Reply = ApiServer::Reply;

class EndToEndTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The saved name and password and the .tamo file are emptied, so no account from an
        // earlier run is there to sign in with. The scripted AutoRegister answer supplies the
        // guest instead, and its uid 100000 is the one the feedback request must carry later.
        eng::UserDefault& store = eng::UserDefault::getInstance();
        store.setStringForKey("user", "");
        store.setStringForKey("password", "");
        store.setIntegerForKey("serverindex", 0);
        saveFileToSDCard(".tamo", "");
        const std::string profile =
            R"({"ret":0,"data":{"uid":100000,"skey":"k1","name":"guest","user":"g_user",)"
            R"("password":"g_pass","avatar":"gg.png"}})";
        api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
        api_.script("AutoRegister", {Reply::json(profile)});
        api_.script("VenueList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("QxConfig", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
        api_.script("Feedback", {Reply::json(R"({"ret":0,"desc":""})")});
    }
};

TEST_F(EndToEndTest, AfterSignInTheFeedbackRowSendsTheTextAndBackReturnsToTheHall) {
    show(GameLoadScene::scene());
    HttpAgent::getInstance()->setUrl(api_.apiUrl());
    ASSERT_TRUE(pump([&] { return showsType("GameHall"); })) << driver().dump();
    EXPECT_EQ(toasts(), textOf("loadGame_login_succ"));

    // The hall's settings button opens the settings page.
    ASSERT_TRUE(testsupport::tapHallButton(driver(), GameHall::kSettingsTag));
    driver().advance(0.5);
    ASSERT_TRUE(showsType("SetScene")) << driver().dump();
    // Row 5 is the feedback row and 594 the middle of its enter button, in the row's own points;
    // inRow turns them into window points for the tap.
    const eng::Point enter = inRow(5, 594);
    driver().tap(enter.x, enter.y);
    driver().advance(0.5);
    ASSERT_TRUE(showsType("QAHelp")) << driver().dump();

    const std::string text = "游戏很好玩，希望多开几个房间";
    fill(300, 230, text);
    driver().tap(650, 79);
    // The message box comes up only after the server has answered, so once it is there the request
    // can be read without a further wait.
    ASSERT_TRUE(pump([&] { return !driver().backend().messageBoxes().empty(); }));
    EXPECT_EQ(boxes(), (std::vector{box("qaHelp_thanksFor_FeedingBack", "common_success_label")}));
    const std::vector<ApiServer::Request> sent = api_.requestsFor("Feedback");
    // An assertion rather than an expectation, because the lines below index the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].signatureOk);
    EXPECT_EQ(sent[0].value("uid"), "100000");
    EXPECT_EQ(sent[0].param()["content"].asString(), text);
    // After a successful send the form empties its field, so the same text is not left there to be
    // sent twice.
    EXPECT_EQ(field(10)->getString(), "");

    // Each back key undoes one step: from the feedback page to the settings, then from the
    // settings to the hall.
    driver().pressBack();
    driver().advance(0.5);
    ASSERT_TRUE(showsType("SetScene")) << driver().dump();
    driver().pressBack();
    driver().advance(0.5);
    EXPECT_TRUE(showsType("GameHall")) << driver().dump();
    EXPECT_FALSE(showsType("SetScene"));
}

}  // namespace
