// The re-login request from another thread, and the central model's answers
// to its quit, update and install prompts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <thread>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "net/HttpAgent.h"
#include "tests/app/StartupFixture.h"
#include "widgets/AlertDialog.h"

namespace {

using apptest::StartupTest;
using testsupport::JavaCall;
using Calls = std::vector<JavaCall>;

// The exit call as the Java side records it, without arguments. Tests compare it whole, so an
// extra argument would fail them too.
const JavaCall kExit{"toExitGame", {}};

// The new version's answer in the update check's slot; cleared when done.
class UpdateAnswer {
public:
    // Fills the shared packet in place through a reference, so the model's update callbacks find
    // the answer without a request being sent. The object must live as long as the test needs the
    // answer.
    explicit UpdateAnswer(const Json::Value& response) : slot_(slot()) {
        slot_.response = response;
        slot_.status = 3;
    }
    ~UpdateAnswer() { slot_ = HttpPacket(); }
    static HttpPacket& slot() {
        // Packets are stored by action number less the first one: if the first action were 1000,
        // action 1022 would be at index 22.
        return HttpAgent::getInstance()->packets[1022 - HttpAgent::kFirstAction];
    }

private:
    HttpPacket& slot_;
};

// Only the address varies, since the tests look for it in the openURL call. Indexing a missing
// member creates it, so "data" becomes an object on its first use.
Json::Value newVersion(const std::string& url) {
    Json::Value answer;
    answer["ret"] = 0;
    answer["data"]["verName"] = "1.2.0";
    answer["data"]["features"] = "新增万人场";
    answer["data"]["url"] = url;
    return answer;
}

TEST_F(StartupTest, SeveralReloginRequestsFromAnotherThreadChangeTheSceneOnce) {
    eng::Scene* first = scene();
    std::thread java([] {
        for (int i = 0; i < 5; ++i) {
            KazModel::relogin();
        }
    });
    // After the join all five requests have been made but no frame has run, so the scene must
    // still be the first one. The change belongs to the main loop's next frame.
    java.join();
    EXPECT_EQ(scene(), first) << "changed outside the main loop";
    driver().frames(1);
    eng::Scene* second = scene();
    EXPECT_NE(second, first) << "the loading scene was not started again";
    EXPECT_TRUE(showsLoadingScene());
    // Three further frames give any request that was queued separately the time to show up as
    // another scene change.
    driver().frames(3);
    EXPECT_EQ(scene(), second) << "more than one scene change";
}

TEST_F(StartupTest, ReloginRequestsOnSeveralThreadsAtOnceStillChangeTheSceneOnce) {
    eng::Scene* first = scene();
    std::vector<std::thread> threads;
    // Four threads with 50 requests each make 200 before the single frame below, and together they
    // may cause just one change.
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
    driver().frames(1);
    eng::Scene* second = scene();
    EXPECT_NE(second, first);
    driver().frames(2);
    EXPECT_EQ(scene(), second);
}

TEST_F(StartupTest, AReloginRequestFromTheHallReturnsToTheLoadingScene) {
    driver().runScene(GameHall::scene());
    ASSERT_TRUE(showsHall());
    std::thread([] { KazModel::relogin(); }).join();
    driver().frames(1);
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    EXPECT_FALSE(showsHall());
}

// The counterpart of the tests above: a frame uses up the pending request, so one made after it
// counts as new. A request mark that was never cleared, or never set again, would fail here.
TEST_F(StartupTest, RequestsOnTwoFramesChangeTheSceneTwice) {
    eng::Scene* first = scene();
    KazModel::relogin();
    driver().frames(1);
    eng::Scene* second = scene();
    KazModel::relogin();
    driver().frames(1);
    EXPECT_NE(second, first);
    EXPECT_NE(scene(), second);
}

TEST_F(StartupTest, TheQuitAnswerOneStartsAgainAndAnyOtherEndsTheGame) {
    eng::Scene* first = scene();
    model_->quitCallback(1);
    driver().frames(1);
    EXPECT_NE(scene(), first);
    EXPECT_TRUE(showsLoadingScene());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    EXPECT_EQ(takeJavaCalls(), Calls{});
    EXPECT_EQ(MiscValue::exitGame.load(), 0);
    for (int answer : {0, 3}) {
        // Both marks are cleared on each pass. Otherwise the end reached with answer 0 would still
        // be standing when answer 3 is checked.
        eng::Director::getInstance()->reset();
        MiscValue::exitGame = 0;
        model_->quitCallback(answer);
        EXPECT_TRUE(eng::Director::getInstance()->isEnded()) << "answer " << answer;
        // The Java part ends the app, and its answer comes back through the native.
        EXPECT_EQ(takeJavaCalls(), Calls{kExit}) << "answer " << answer;
        EXPECT_EQ(MiscValue::exitGame.load(), 1) << "answer " << answer;
    }
}

TEST_F(StartupTest, AForcedUpdateEndsTheGameWhateverTheAnswer) {
    // The game ends exactly when isForce is 1. Forced with answer 1 gives toast, openURL and exit;
    // forced with 0 gives the exit alone; unforced with 1 gives toast and openURL; unforced with 0
    // or 3 gives nothing.
    const struct {
        int isForce;
        int answer;
        bool ends;
    } cases[] = {{0, 1, false}, {0, 0, false}, {0, 3, false},
                 {1, 0, true},  {1, 1, true},  {1, 3, true}};
    const UpdateAnswer update(newVersion("http://example.invalid/cardhall.apk"));
    for (const auto& c : cases) {
        eng::Director::getInstance()->reset();
        model_->isForce = c.isForce;
        model_->updateCallback(c.answer);
        EXPECT_EQ(eng::Director::getInstance()->isEnded(), c.ends)
            << "forced " << c.isForce << ", answer " << c.answer;
        // Answer 1 downloads the new version, whether forced or not.
        Calls expected;
        if (c.answer == 1) {
            expected = {toast("kazmodel_update_download"),
                        {"openURL", {"http://example.invalid/cardhall.apk"}}};
        }
        // Appended last because the lists are compared in order: the download must be requested
        // before the game is told to exit.
        if (c.ends) {
            expected.push_back(kExit);
        }
        EXPECT_EQ(takeJavaCalls(), expected) << "forced " << c.isForce << ", answer " << c.answer;
    }
    // The model is a single shared object, so the flag is put back rather than left set for
    // whatever uses it next.
    model_->isForce = 0;
}

TEST_F(StartupTest, TheUpdatePromptOpensOnTheRunningScene) {
    UpdateAnswer update(newVersion("http://example.invalid/cardhall.apk"));
    model_->alertUpdate();
    eng::Node* dialog = driver().find("3333");
    ASSERT_NE(dialog, nullptr) << driver().dump();
    EXPECT_EQ(dialog->getZOrder(), 100000);
    EXPECT_EQ(takeJavaCalls(), Calls{}) << "the prompt is the game's own dialog";
    UpdateAnswer::slot().response =
        Json::Value("not an object");  // read leniently, never thrown on
    model_->alertUpdate();
    // With a plain string as the response there is no data or url to read, so the address comes
    // out empty while the toast is still shown.
    model_->updateCallback(1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    EXPECT_EQ(takeJavaCalls(), (Calls{toast("kazmodel_update_download"), {"openURL", {""}}}))
        << "an unreadable answer opens an empty address";
}

TEST_F(StartupTest, TheInstallPromptNeedsTheInstallFlag) {
    eng::Node* node = scene();
    const size_t before = node->getChildrenCount();
    // The flag is checked first: at 0 the method returns 0 without asking the Java part. At 1 it
    // asks once, and the prompt depends on the answer.
    model_->installFlag = 0;
    EXPECT_EQ(model_->checkInstallss(node), 0);
    EXPECT_EQ(node->getChildrenCount(), before);
    EXPECT_EQ(takeJavaCalls(), Calls{}) << "asked the Java part without the flag";
    model_->installFlag = 1;
    EXPECT_EQ(model_->checkInstallss(node), 0) << "the Java part has nothing to install";
    EXPECT_EQ(node->getChildrenCount(), before);
    EXPECT_EQ(takeJavaCalls(), (Calls{{"checkInstall", {}}}));
    model_->installFlag = 0;
}

TEST_F(StartupTest, WhenTheJavaPartHasAnUpdateToInstallThePromptAsksAndOkInstallsIt) {
    testsupport::writeDeviceProperties(driver().writablePath(), "checkInstall=1\n");
    eng::Node* node = scene();
    model_->installFlag = 1;
    EXPECT_EQ(model_->checkInstallss(node), 1);
    EXPECT_EQ(takeJavaCalls(), (Calls{{"checkInstall", {}}}));
    eng::Node* dialog = node->getChildByTag(AlertDialog::kTag);
    ASSERT_NE(dialog, nullptr) << driver().dump();
    EXPECT_EQ(dialog->getZOrder(), AlertDialog::kZOrder);
    // A null node is allowed: the Java part is still asked and its 1 returned, only no prompt is
    // added.
    EXPECT_EQ(model_->checkInstallss(nullptr), 1) << "no node to show the prompt on";
    EXPECT_EQ(takeJavaCalls(), (Calls{{"checkInstall", {}}}));
    // Only answer 1 installs. The calls are taken after each answer, so a stray one is reported
    // against the answer that caused it.
    for (int answer : {0, 3}) {
        model_->installCallback(answer);
        EXPECT_EQ(takeJavaCalls(), Calls{}) << "answer " << answer;
    }
    model_->installCallback(1);
    EXPECT_EQ(takeJavaCalls(), (Calls{{"showInstall", {}}}));
    model_->installFlag = 0;
}

}  // namespace
