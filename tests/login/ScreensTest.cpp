// The table entry and the least screens around the forms: what they ask for
// and how each one closes.
#include <gtest/gtest.h>

#include <ostream>

#include "Scene/Hall/AnnLayer.h"
#include "Scene/Hall/Bonus.h"
#include "Scene/Hall/Event.h"
#include "Scene/Hall/GameHall.h"
#include "Scene/Login/LogoScene.h"
#include "Scene/Room/LoadTable.h"
#include "Scene/User/Message.h"
#include "Scene/User/Rank.h"
#include "Scene/User/SetScene.h"
#include "Scene/User/UserInfoScene.h"
#include "tests/login/LoginFixture.h"

namespace {

using namespace logintest;

// Counts its calls where they outlive it.
class Closed : public eng::Ref {
public:
    explicit Closed(int& calls) : calls_(calls) {}
    void onClose() { ++calls_; }

private:
    int& calls_;
};

using ScreensTest = FormTest;

TEST_F(ScreensTest, TheTableEntryAsksForTheRoomsAddressAndBackOnlyAsksAboutLeaving) {
    model_->roomId = 3;
    model_->inHallOrTable = 1;
    // Held back: the screen is still waiting for it when the back key comes.
    api_.script("GamePort", {ApiServer::Reply::json(R"({"ret":0})").heldBack()});
    show(LoadTable::scene());
    EXPECT_EQ(model_->inHallOrTable, 0);
    EXPECT_GE(callsOf("stopMusic"), 1u);
    ASSERT_TRUE(api_.waitForArrivals(1));

    // The status icon turns a full round a second.
    eng::Node* status = driver().findByType("LoadTable")->getChildByTag(LoadTable::kStatusTag);
    ASSERT_NE(status, nullptr);
    const float before = status->getRotation();
    driver().advance(0.5);
    EXPECT_NEAR(status->getRotation() - before, 180, 1);

    driver().pressBack();
    driver().frames(1);
    EXPECT_TRUE(showsType("LoadTable")) << driver().dump();
    const std::vector<JavaCall> asked = testsupport::javaCallsNamed("alertDialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].args, (std::vector<std::string>{KazModel::getStr("common_enquire_exit"),
                                                       "200"}));

    // The request was signed and named the room; with no record of the room
    // the answer ends in the retry dialog.
    api_.release();
    ASSERT_TRUE(api_.waitForRequests(1));
    const std::vector<ApiServer::Request> seen = api_.requestsFor("GamePort");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].signatureOk);
    EXPECT_EQ(seen[0].param()["id"].asInt(), 3);
    ASSERT_TRUE(pump([&] { return showsType("AlertDialog"); })) << driver().dump();
    EXPECT_EQ(toasts(), textOf("common_retry_Network"));
}

TEST_F(ScreensTest, TheSplashFadesTheLogoInAndOutThenOpensALoadingScene) {
    model_->inHallOrTable = 1;
    show(LogoScene::scene());
    eng::Director* director = eng::Director::getInstance();
    EXPECT_EQ(model_->inHallOrTable, 0);
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::NoBorder);
    eng::Node* logo = driver().findByType("Sprite", driver().findByType("LogoScene"));
    ASSERT_NE(logo, nullptr) << driver().dump();
    driver().advance(1.0);
    EXPECT_EQ(logo->getOpacity(), 255);
    driver().advance(2.1);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
}

// A page that leads back to the hall, by its return button or the back key.
struct PageCase {
    const char* name;
    eng::Scene* (*scene)();
    bool byKey;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name << (c.byKey ? " by the back key" : " by the return button");
}

class PageTest : public FormTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, LeadsBackToTheHall) {
    const PageCase& c = GetParam();
    show(c.scene());
    ASSERT_TRUE(showsType(c.name));
    // A page that waits for the server shows the spinner, which takes every
    // touch until the answer is in.
    ASSERT_TRUE(pump([&] { return !showsType("Loading"); })) << driver().dump();
    if (c.byKey) {
        driver().pressBack();
    } else {
        driver().tap(50, 450);
    }
    driver().advance(0.5);
    EXPECT_TRUE(showsType("GameHall")) << driver().dump();
    EXPECT_FALSE(showsType(c.name));
}

INSTANTIATE_TEST_SUITE_P(Screens, PageTest,
                         ::testing::Values(PageCase{"SetScene", &SetScene::scene, false},
                                           PageCase{"SetScene", &SetScene::scene, true},
                                           PageCase{"UserInfoScene", &UserInfoScene::scene, false},
                                           PageCase{"UserInfoScene", &UserInfoScene::scene, true},
                                           PageCase{"Message", &Message::scene, false},
                                           PageCase{"Rank", &Rank::scene, true},
                                           PageCase{"Event", &Event::scene, false}));

TEST_F(ScreensTest, TheProfileSceneHoldsItsLayerUnderItsTag) {
    show(UserInfoScene::scene());
    EXPECT_NE(dynamic_cast<UserInfoScene*>(driver().find("223")), nullptr) << driver().dump();
}

class PopUpTest : public FormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PopUpTest, TheBonusCallsBackOnceClosedEvenWhenNothingElseHoldsTheTarget) {
    api_.script("LoginReward", {ApiServer::Reply::json(R"({"ret":0,"data":{"money":10}})")});
    show(GameHall::scene());
    int calls = 0;
    Closed* target = new Closed(calls);
    Bonus* bonus = Bonus::startBonus(50, 0);
    ASSERT_NE(bonus, nullptr);
    bonus->setSelector(target, eng::selector(&Closed::onClose));
    scene()->addChild(bonus);
    driver().frames(1);
    // The loading scene that set it is gone by the time the bonus closes.
    target->release();
    // The close button, or a touch beside the panel.
    if (GetParam()) {
        driver().tap(400, 40);
    } else {
        driver().tap(650, 390);
    }
    driver().advance(Bonus::kSlideSeconds);
    driver().frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(showsType("Bonus")) << driver().dump();
}

TEST_P(PopUpTest, TheAnnouncementsClose) {
    show(GameHall::scene());
    AnnLayer* ann = AnnLayer::create();
    ASSERT_NE(ann, nullptr);
    scene()->addChild(ann);
    driver().frames(1);
    if (GetParam()) {
        driver().pressBack();
    } else {
        driver().tap(700, 410);
    }
    driver().frames(1);
    EXPECT_FALSE(showsType("AnnLayer")) << driver().dump();
    EXPECT_TRUE(showsType("GameHall"));
}

INSTANTIATE_TEST_SUITE_P(Screens, PopUpTest, ::testing::Bool());

}  // namespace
