// The re-login request from another thread, and the central model's answers
// to its quit, update and install prompts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <thread>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "net/HttpAgent.h"
#include "tests/app/StartupFixture.h"

namespace {

using apptest::StartupTest;

TEST_F(StartupTest, SeveralReloginRequestsFromAnotherThreadChangeTheSceneOnce) {
    eng::Scene* first = scene();
    std::thread java([] {
        for (int i = 0; i < 5; ++i) {
            KazModel::relogin();
        }
    });
    java.join();
    EXPECT_EQ(scene(), first) << "changed outside the main loop";
    driver_.frames(1);
    eng::Scene* second = scene();
    EXPECT_NE(second, first) << "the loading scene was not started again";
    EXPECT_TRUE(showsLoadingScene());
    driver_.frames(3);
    EXPECT_EQ(scene(), second) << "more than one scene change";
}

TEST_F(StartupTest, ReloginRequestsOnSeveralThreadsAtOnceStillChangeTheSceneOnce) {
    eng::Scene* first = scene();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                KazModel::relogin();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    driver_.frames(1);
    eng::Scene* second = scene();
    EXPECT_NE(second, first);
    driver_.frames(2);
    EXPECT_EQ(scene(), second);
}

TEST_F(StartupTest, AReloginRequestFromTheHallReturnsToTheLoadingScene) {
    driver_.runScene(GameHall::scene());
    ASSERT_TRUE(showsHall());
    std::thread([] { KazModel::relogin(); }).join();
    driver_.frames(1);
    EXPECT_TRUE(showsLoadingScene()) << driver_.dump();
    EXPECT_FALSE(showsHall());
}

TEST_F(StartupTest, RequestsOnTwoFramesChangeTheSceneTwice) {
    eng::Scene* first = scene();
    KazModel::relogin();
    driver_.frames(1);
    eng::Scene* second = scene();
    KazModel::relogin();
    driver_.frames(1);
    EXPECT_NE(second, first);
    EXPECT_NE(scene(), second);
}

TEST_F(StartupTest, TheQuitAnswerOneStartsAgainAndAnyOtherEndsTheGame) {
    eng::Scene* first = scene();
    model_->quitCallback(1);
    driver_.frames(1);
    EXPECT_NE(scene(), first);
    EXPECT_TRUE(showsLoadingScene());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    for (int answer : {0, 3}) {
        eng::Director::getInstance()->reset();
        model_->quitCallback(answer);
        EXPECT_TRUE(eng::Director::getInstance()->isEnded()) << "answer " << answer;
    }
}

TEST_F(StartupTest, AForcedUpdateEndsTheGameWhateverTheAnswer) {
    const struct {
        int isForce;
        int answer;
        bool ends;
    } cases[] = {{0, 1, false}, {0, 0, false}, {0, 3, false},
                 {1, 0, true},  {1, 1, true},  {1, 3, true}};
    for (const auto& c : cases) {
        eng::Director::getInstance()->reset();
        model_->isForce = c.isForce;
        model_->updateCallback(c.answer);
        EXPECT_EQ(eng::Director::getInstance()->isEnded(), c.ends)
            << "forced " << c.isForce << ", answer " << c.answer;
    }
    model_->isForce = 0;
}

TEST_F(StartupTest, TheUpdatePromptOpensOnTheRunningScene) {
    Json::Value answer;
    answer["ret"] = 0;
    answer["data"]["verName"] = "1.2.0";
    answer["data"]["features"] = "新增万人场";
    answer["data"]["url"] = "http://example.invalid/cardhall.apk";
    HttpPacket& slot = HttpAgent::getInstance()->packets[1022 - HttpAgent::kFirstAction];
    slot.response = answer;
    slot.status = 3;
    model_->alertUpdate();
    eng::Node* dialog = driver_.find("3333");
    ASSERT_NE(dialog, nullptr) << driver_.dump();
    EXPECT_EQ(dialog->getZOrder(), 100000);
    slot.response = Json::Value("not an object");  // read leniently, never thrown on
    model_->alertUpdate();
    model_->updateCallback(1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    slot = HttpPacket();
}

TEST_F(StartupTest, TheInstallPromptNeedsTheInstallFlag) {
    eng::Node* node = scene();
    const size_t before = node->getChildrenCount();
    model_->installFlag = 0;
    EXPECT_EQ(model_->checkInstallss(node), 0);
    EXPECT_EQ(node->getChildrenCount(), before);
    model_->installFlag = 1;
    EXPECT_EQ(model_->checkInstallss(node), 0) << "the Java part has nothing to install";
    EXPECT_EQ(node->getChildrenCount(), before);
    model_->installFlag = 0;
}

}  // namespace
