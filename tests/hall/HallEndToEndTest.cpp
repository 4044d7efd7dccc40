// From the loading scene's sign-in into the hall, through the real HTTP and
// hall clients against the loopback API and hall servers, with the Java
// stand-in behind: the strip, the lists and the bar, then a quick start that
// asks the API server for the chosen room's port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/Hall/GameHall.h"
#include "Scene/Load/GameLoadScene.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/LabelTTF.h"
#include "jni/MiscHelper.h"
#include "tests/hall/HallFixture.h"
#include "widgets/Marquee.h"
#include "widgets/MyButton.h"
#include "widgets/MyListView.h"

namespace {

using namespace halltest;
using Reply = ApiServer::Reply;
namespace hall = testsupport::hall;

// Both AutoRegister and Login answer with this profile. Its uid, name and skey repeat the
// fixture's kUid, kName and kSkey, while name, money and rmb are what the strip must show later.
// The 15000 money also decides which venue the quick start picks.
const char* const kProfile =
    R"({"ret":0,"data":{"uid":52013,"skey":"0123456789abcdef0123456789abcdef",)"
    R"("name":"牌友小李","user":"g_user","password":"g_pass","avatar":"gg.png","sex":1,)"
    R"("money":15000,"rmb":42,"login_days":1,"is_get":1,"auto_register":1}})";

// Chosen so that 15000 gold fits exactly one room: room 1 stops at 10000, room 3 starts at 50000,
// and room 2 starts at 5000. Its max_money of -1 must not be taken as an upper limit, or no room
// would fit.
const char* const kVenues = R"({"ret":0,"data":{"venues":[)"
                            R"({"id":1,"base_money":100,"min_money":1000,"max_money":10000,)"
                            R"("status":1,"suggest_limit":-1,"info":"100"},)"
                            R"({"id":2,"base_money":500,"min_money":5000,"max_money":-1,)"
                            R"("status":1,"suggest_limit":-1,"info":"500"},)"
                            R"({"id":3,"base_money":1000,"min_money":50000,"max_money":-1,)"
                            R"("status":1,"suggest_limit":-1,"info":"1000"}]}})";

class HallEndToEndTest : public HallTest {
protected:
    // Built at run time, because the port of the loopback hall server is known only once it has
    // started.
    std::string config() const {
        return R"({"ret":0,"data":{"bigHorn":{"open":1,"ip":"127.0.0.1","port":)" +
               std::to_string(hallServer_->port()) + R"(,"money":1000}}})";
    }
    // Looks below the hall layer, which carries the tag 100000. The result is null while there is
    // no scene or no such child, so callers check it or cast it with dynamic_cast.
    eng::Node* child(int tag) const {
        return scene() ? driver().find("100000/" + std::to_string(tag)) : nullptr;
    }
    // A missing child and a child that is no label both give an empty text, so the comparison
    // fails with a readable value instead of a null access.
    std::string labelOf(int tag) const {
        auto* label = dynamic_cast<eng::LabelTTF*>(child(tag));
        return label ? label->getString() : "";
    }
};

TEST_F(HallEndToEndTest, SignInLeadsToTheHallWhoseQuickStartAsksForTheChosenRoomsPort) {
    // The hall server and every API action are scripted before the loading scene starts, since the
    // sign-in sends its requests without waiting for the test.
    hall::script(*hallServer_, {15000, 1000, 1, 0});
    eng::UserDefault& store = eng::UserDefault::getInstance();
    // The store is shared by the whole process, so the values are set here rather than left to
    // whatever it held before.
    store.setStringForKey("user", "");
    store.setStringForKey("password", "");
    store.setIntegerForKey("serverindex", 0);
    saveFileToSDCard(".tamo", "");
    api_.script("Update", {Reply::json(R"({"ret":0,"data":{"app_status":0,"verCode":0}})")});
    api_.script("AutoRegister", {Reply::json(kProfile)});
    api_.script("Login", {Reply::json(kProfile)});
    api_.script("VenueList", {Reply::json(kVenues)});
    api_.script("QxConfig", {Reply::json(config())});
    api_.script("GoodsList", {Reply::json(R"({"ret":0,"data":{}})")});
    api_.script("GamePort", {Reply::json(R"({"ret":0,"data":{"port":9000}})")});
    // With the model's rooms emptied, the three rows counted later have to come from the VenueList
    // answer.
    model_->rooms.clear();

    eng::Director::getInstance()->replaceScene(GameLoadScene::scene());
    driver().frames(2);
    // Set after the loading scene has run its first frames, so that the loopback address replaces
    // whatever the agent held by then.
    HttpAgent::getInstance()->setUrl(api_.apiUrl());
    ASSERT_TRUE(pump([&] { return showsHall(); })) << driver().dump();
    driver().frames(1);
    takeJavaCalls();  // the sign-in's toast

    // The strip, the bar, the buttons and the main menu.
    EXPECT_EQ(labelOf(GameHall::kNameTag), "牌友小李");
    EXPECT_EQ(labelOf(GameHall::kGoldTag), "15000");
    EXPECT_EQ(labelOf(GameHall::kDiamondTag), "42");
    EXPECT_NE(child(GameHall::kAvatarTag), nullptr) << driver().dump();
    EXPECT_NE(dynamic_cast<Marquee*>(child(GameHall::kMarqueeTag)), nullptr);
    for (int tag : {GameHall::kAvatarButtonTag, GameHall::kGoldAddTag, GameHall::kDiamondAddTag,
                    GameHall::kRankTag, GameHall::kShopTag, GameHall::kRewardsTag,
                    GameHall::kMessagesTag, GameHall::kSettingsTag}) {
        EXPECT_NE(dynamic_cast<MyButton*>(child(tag)), nullptr) << tag;
    }
    auto* list = dynamic_cast<MyListView*>(child(GameHall::kListTag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCount(), 2);

    // The classic rooms as the server listed them, then back to the menu.
    auto tapItem = [&](int tag) {
        auto* shown = dynamic_cast<MyListView*>(child(GameHall::kListTag));
        eng::Node* item = shown ? shown->getItemByTag(tag) : nullptr;
        ASSERT_NE(item, nullptr) << driver().dump();
        const eng::Size size = item->getContentSize();
        const eng::Point at =
            item->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        driver().tap(at.x, at.y);
        driver().frames(1);
    };
    tapItem(GameHall::kRoomsItem);
    // The pointer from the menu is not used again after the tap; three rows instead of two show
    // that the rooms have taken the menu's place.
    list = dynamic_cast<MyListView*>(child(GameHall::kListTag));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getCount(), 3);
    driver().pressBack();
    driver().frames(1);
    EXPECT_EQ(model_->hallListKind, 0);

    // 15000 gold is over room 1's maximum: room 2.
    const size_t before = api_.requestsFor("GamePort").size();
    tapItem(GameHall::kQuickStartItem);
    ASSERT_TRUE(pump([&] { return api_.requestsFor("GamePort").size() > before; }));
    const std::vector<ApiServer::Request> asked = api_.requestsFor("GamePort");
    EXPECT_TRUE(asked.back().signatureOk);
    // The last request is the one the tap caused, and its id is that of the venue, not its row in
    // the list.
    EXPECT_EQ(asked.back().param()["id"].asInt(), 2);
    EXPECT_NE(driver().findByType("LoadTable", scene()), nullptr) << driver().dump();
    takeJavaCalls();
}

}  // namespace
