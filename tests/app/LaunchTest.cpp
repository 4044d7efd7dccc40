// The launch sequence and what it leaves behind.
#include <gtest/gtest.h>
#include <pthread.h>

#include <set>
#include <string>

#include "Scene/RoomMillion/RoomMillionModel.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "globally/GlobalInstance.h"
#include "globally/GlobalService.h"
#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/app/StartupFixture.h"

namespace {

using apptest::StartupTest;

// The fixture has already launched the app, so the test reads the resulting state and then runs
// one more second to see that the scene does not move on.
TEST_F(StartupTest, LaunchRunsTheLoadingSceneOnTheExactFitDesignSpaceAt30Fps) {
    EXPECT_TRUE(showsLoadingScene()) << driver().dump();
    eng::Director* director = eng::Director::getInstance();
    EXPECT_FLOAT_EQ(director->getWinSize().width, 800);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 480);
    EXPECT_EQ(director->getResolutionPolicy(), eng::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    live(1.0);
    EXPECT_TRUE(showsLoadingScene()) << "the loading scene stays until it moves on";
}

// Started means that both threads of a client exist: a handle equal to the zero-initialised
// pthread_t{} would be one never filled in. The connection itself must still be down.
TEST_F(StartupTest, LaunchStartsTheFourTcpClientsWithoutConnectingThem) {
    TcpChannel* clients[] = {TcpClient::getInstance(), MyTcpClient::getInstance(),
                             LotteryTcpClient::getInstance(), RoomMillionTcpClient::getInstance()};
    for (TcpChannel* client : clients) {
        EXPECT_FALSE(pthread_equal(client->workerThread(), pthread_t{}));
        EXPECT_FALSE(pthread_equal(client->readerThread(), pthread_t{}));
        EXPECT_FALSE(client->isConnect());
    }
}

TEST_F(StartupTest, LaunchLoadsEveryTextTheStartUpNames) {
    const char* keys[] = {
        "kazmodel_relogin_over_time", "kazmodel_relogin_room_link_out", "kazmodel_relogin_title",
        "kazmodel_update_title",      "kazmodel_update_content",        "kazmodel_update_download",
        "kazmodel_update_install",    "gameHall_waitfor_open",
    };
    // A key without a text reads as "", as the test without tables shows, so comparing the
    // characters with "" finds a missing entry.
    for (const char* key : keys) {
        EXPECT_STRNE(KazModel::getStr(key), "") << key;
    }
    // The prompts format these with the new version's name, its features and
    // the client version.
    EXPECT_NE(std::string(KazModel::getStr("kazmodel_update_title")).find("%s"), std::string::npos);
    // Without a placeholder the formatted prompt would have no place for its values.
    EXPECT_NE(std::string(KazModel::getStr("kazmodel_update_content")).find("%s"),
              std::string::npos);
}

TEST_F(StartupTest, LaunchLoadsTheChatTipAndLevelTextsOfTheConfiguration) {
    for (int n = 1; n <= 30; ++n) {
        EXPECT_STRNE(model_->getRoomChatStr(n), "") << "roomChat_" << n;
    }
    for (int n = 1; n <= 24; ++n) {
        EXPECT_STRNE(model_->getRoomTipStr(n), "") << "roomTip_" << n;
    }
    // The set keeps one copy of equal titles, so two levels sharing a title, or two without one,
    // would leave 99 entries or fewer instead of 100.
    std::set<std::string> titles;
    for (int level = 1; level <= 100; ++level) {
        EXPECT_STRNE(model_->getLevelString(level), "") << "level_" << level;
        titles.insert(model_->getLevelString(level));
    }
    EXPECT_EQ(titles.size(), 100u) << "every level has a title of its own";
}

// Tasks are stored at the index of their own id, starting from 1. The ids must be gapless up to
// achievementCount, with nothing after it.
TEST_F(StartupTest, LaunchLoadsTheTaskTable) {
    const Json::Value& defs = model_->taskDefs;
    const std::set<int> rewardTypes = {1, 2, 3, 5, 6, 7};
    for (int id = 1; id <= model_->achievementCount; ++id) {
        const Json::Value& def = defs[id];
        // Stops the test before the fields are read by name, which JsonCpp does not allow on a
        // number or a string.
        ASSERT_TRUE(def.isObject()) << "task " << id;
        EXPECT_EQ(def["id"].asInt(), id);
        EXPECT_FALSE(def["name"].asString().empty()) << "task " << id;
        EXPECT_FALSE(def["desc"].asString().empty()) << "task " << id;
        EXPECT_GE(def["type"].asInt(), 1) << "task " << id;
        EXPECT_LE(def["type"].asInt(), 46) << "task " << id;
        EXPECT_GT(def["needNums"].asInt(), 0) << "task " << id;
        EXPECT_EQ(rewardTypes.count(def["rewardType"].asInt()), 1u) << "task " << id;
        // The amount is stored as text; std::stoi throws when it does not start with a number, and
        // GoogleTest reports that as a failure.
        EXPECT_GT(std::stoi(def["rewardNums"].asString()), 0) << "task " << id;
        EXPECT_GE(def["tag"].asInt(), 1) << "task " << id;
        EXPECT_LE(def["tag"].asInt(), 3) << "task " << id;
        EXPECT_EQ(def["startTime"].asInt(), -1);
        EXPECT_EQ(def["endTime"].asInt(), -1);
    }
    // Reading through the const reference matters: JsonCpp then gives null for an index past the
    // end, while the non-const operator would add the element.
    for (int id = model_->achievementCount + 1; id <= 400; ++id) {
        EXPECT_TRUE(defs[id].isNull()) << "task " << id;
    }
}

TEST_F(StartupTest, LaunchInitialisesTheMillionTableModel) {
    RoomMillionModel* million = RoomMillionModel::getInstance();
    ASSERT_EQ(million->players.size(), 7u);
    // The map key and the player's own seatid must agree, and uid is -1 at all seven seats after
    // the launch.
    for (const auto& [seat, player] : million->players) {
        EXPECT_EQ(player.seatid, seat);
        EXPECT_EQ(player.uid, -1);
    }
    EXPECT_EQ(million->roomId, 301);
    EXPECT_EQ(million->mySeatId, 0);
    EXPECT_EQ(million->tableState, 0);
    EXPECT_EQ(million->layoutVariant, 1);
    EXPECT_EQ(million->audienceRatio, 1);
    EXPECT_EQ(million->maxBet, 100000);
    // An ASSERT, because front() on an empty history would be undefined.
    ASSERT_EQ(million->chatHistory.size(), 1u);
    EXPECT_EQ(million->chatHistory.front().uid, 0);
    EXPECT_EQ(million->chatHistory.front().name, "墨小羽");
    EXPECT_FALSE(million->chatHistory.front().text.empty());
}

TEST_F(StartupTest, TheApplicationHoldsTheLotteryStateAndServiceWhileItLives) {
    ASSERT_NE(g_pGlobalInstance, nullptr);
    ASSERT_NE(g_pGlobalService, nullptr);
    EXPECT_EQ(g_pGlobalInstance, GlobalInstance::getInstance());
    EXPECT_EQ(g_pGlobalService, GlobalService::getInstance());
    // Destroying the application must also clear the two global pointers. They are read directly,
    // without getInstance, to see what the destruction itself left.
    app_.reset();
    EXPECT_EQ(g_pGlobalInstance, nullptr);
    EXPECT_EQ(g_pGlobalService, nullptr);
}

// Built on the plain Java fixture and not on StartupTest, because the search path has to change
// before the app is launched.
class LaunchWithoutTablesTest : public testsupport::JvmFixture {};

TEST_F(LaunchWithoutTablesTest, MissingTablesGiveEmptyTextsAndTheAppStillStarts) {
    eng::FileUtils::getInstance().setSearchPaths({driver().writablePath()});  // no assets here
    // The order counts: the search path is emptied of assets first, then settings and model are
    // loaded again from it, and the app starts last.
    AppSettings::getInstance().reload();
    KazModel* model = KazModel::getInstance();
    model->init();
    AppDelegate app;
    ASSERT_TRUE(driver().startApp(app));
    EXPECT_NE(driver().findByType("GameLoadScene"), nullptr);
    EXPECT_STREQ(KazModel::getStr("kazmodel_relogin_over_time"), "");
    EXPECT_STREQ(model->getLevelString(1), "");
    EXPECT_TRUE(model->taskDefs[1].isNull());
    driver().advance(1.0);
    EXPECT_NE(driver().findByType("GameLoadScene"), nullptr);
}

}  // namespace
