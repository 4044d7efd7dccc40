#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

namespace eng {
class Layer;
class Node;
class Scene;
}  // namespace eng
class RoomModel;

// The game hall: the profile strip, the broadcast bar, the list on the right
// (main menu, classic rooms, entertainment or matches), the bottom buttons,
// and the doors to the tables and every page. Other screens find it as the
// running scene's child with tag kTag.
//
// The buttons are built at modal level 10 and the list at 0, so where a
// bottom button lies over the list the button takes the touch.
class GameHall : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kTag = 100000;

    // Children by tag.
    static constexpr int kAvatarButtonTag = 10;
    static constexpr int kAvatarTag = 11;
    static constexpr int kNameTag = 12;
    static constexpr int kLevelBackTag = 14;
    static constexpr int kLevelBarTag = 15;
    static constexpr int kLevelLabelTag = 16;
    static constexpr int kGoldTag = 19;
    static constexpr int kGoldAddTag = 20;
    static constexpr int kDiamondTag = 21;
    static constexpr int kDiamondAddTag = 23;
    static constexpr int kSafeBoxTag = 24;
    static constexpr int kRankTag = 25;
    static constexpr int kShopTag = 26;
    static constexpr int kRewardsTag = 27;
    static constexpr int kMessagesTag = 28;
    static constexpr int kSettingsTag = 29;
    static constexpr int kListTag = 31;
    static constexpr int kBackTag = 32;
    static constexpr int kOnlineTag = 33;
    static constexpr int kGiftCodeTag = 40;
    static constexpr int kFirstRechargeTag = 42;
    static constexpr int kPayGiftTag = 666;
    static constexpr int kMarqueeTag = 1000;

    // Main-menu items.
    static constexpr int kQuickStartItem = 1;
    static constexpr int kRoomsItem = 2;
    static constexpr int kYuLeItem = 3;
    static constexpr int kMillionItem = 4;
    // Entertainment items.
    static constexpr int kWheelItem = 1;
    static constexpr int kSlotItem = 2;

    static constexpr int kButtonLevel = 10;
    static constexpr float kSlideSeconds = 0.23f;
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr int kMillionRoom = 301;
    static constexpr int kFirstMatchRoom = 100;

    ENGINE_CREATE_FUNC(GameHall)
    ~GameHall() override;
    // A new scene holding a new hall layer under kTag.
    static eng::Scene* scene();
    // The running scene's hall, or null when the lobby is not showing.
    static GameHall* find();

    void onEnter() override;
    void onExit() override;
    bool init() override;
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;

    void updateUserInfo(float dt);
    void buttonCallback(int tag);
    void initHallList();
    void initRoomList();
    void initYuLeList();
    void initBiSaiList();
    void fastEnterGame();
    void czCallBack(int result);
    void quitCallback(int result);
    void updateMyMoney();
    void wxCallBack(int choice);
    void saveCurListX();

    // The first-recharge panel: the child kPayGiftTag of `node` (of the hall
    // when null), made when missing, then opened or, when shown, closed.
    void testCallback(eng::Node* node);
    // The first-recharge button's callback: the panel on the hall.
    void payCallback(int result);

    // Kept for callers that never came; cheap and untested.
    void runAction(eng::Node* node);
    void nextEvent(float dt);
    void listerExitGame(float dt);
    void checkInitOnlineReward();
    void initDouNiuList();
    void initLaoQianList();

    int getCzAmount() const { return czAmount; }
    const char* typeName() const override { return "GameHall"; }

private:
    static constexpr int kEventSlots = 10;

    eng::Node* eventBanners[kEventSlots] = {};
    int curEvent = 0;
    int eventCount = 0;
    int czAmount = 0;  // in ten-thousands of gold

    // The room of `id`, or null when the room list has none.
    static const RoomModel* room(int id);
    void enterRoom(int id);
    void placeAvatar();
    void addButton(int tag, const char* normal, const char* pressed, const eng::Size& size, float x,
                   float y, bool byFile = true);
    void addStarIcon(const char* picture, float x, float y);
    // The common start of the three vertical lists: kind, old list gone, the
    // back button, a fresh list in the list form.
    class MyListView* beginList(int kind);
    eng::Layer* addListItem(class MyListView* list, int tag, float height, const char* picture);
    void showScene(eng::Scene* scene, bool slide);
    void initRoomGrid(int kind, int first, int last);
};
