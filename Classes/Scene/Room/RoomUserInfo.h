#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "widgets/MyListViewListenner.h"

class PlayerModel;
class Tab;

namespace eng {
class Sprite;
}  // namespace eng

// The player card of a seat at the classic table: the profile page, and the
// strip of six big faces to throw at that player (1011 on the table client).
// It slides down from above and shares the scene tag 223 with the table's
// other pop-ups of that tag, so at most one of them is open. The card's tab
// bar leads to the achievements page (RoomUserAchievement) and back.
class RoomUserInfo : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kTag = 223;
    static constexpr int kLevel = 50;
    static constexpr uint8_t kDimOpacity = 100;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideRise = 480;

    // On the pop-up.
    static constexpr int kPanelTag = 10;
    // On the panel.
    static constexpr int kAvatarTag = 10;
    static constexpr int kNameTag = 30;
    static constexpr int kSexTag = 31;
    static constexpr int kSignatureTag = 32;
    static constexpr int kCloseTag = 20;
    static constexpr int kTabTag = 50;
    static constexpr int kFacesTag = 100;
    // The head tab bar's tabs.
    static constexpr int kProfileTab = 1;
    static constexpr int kAchievementsTab = 3;

    static constexpr int kFaceCount = 6;
    // Seconds of getCurrentTime that must lie between two big faces, plus one.
    static constexpr int kFaceGap = 4;
    // The game configuration's result slot, holding the big faces' prices.
    static constexpr int kConfigAction = 1034;

    ENGINE_CREATE_FUNC(RoomUserInfo)
    ~RoomUserInfo() override;

    // The running scene's tag-223 pop-up when there is one; else a new card
    // for the seat, added there. Null when the card cannot be made.
    static eng::Layer* startRoomUserInfo(int seatid);
    // Closes the running scene's tag-223 pop-up with the slide-out.
    static void stopRoomUserInfo();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    // Throws the big face of the cell at the seat shown.
    void ItemClick(int cell) override;

    // Builds the card for the seat, from its table's seat record.
    void myInit(int seatid);
    // Shows the panel at rest at once.
    void toEnd();
    // Removes the card at once.
    void removeSelf();
    // The slide-out, then the removal.
    void close();
    // The close button: ignored while the panel slides.
    void closeCallback();
    void tabCallback(int tab);
    void slideOver();

    // Whether a paced send may go now: nothing accepted yet (0 or below), or
    // more than `gap` seconds since the last accepted one. getCurrentTime
    // starts again every month, so a stored time later than now counts as
    // elapsed rather than blocking until that time comes round again.
    static bool paced(int last, int now, int gap);
    // The price of big face `type` (1..6) in the held game configuration:
    // "price_face"[type - 1] under "data"; 0 when it is not there.
    static int facePrice(int type);

    // --- what both pages of the card share ---
    // The panel at the centre of the window, or an empty node of the panel's
    // size when its picture is missing.
    static eng::Sprite* addPanel(eng::Layer* popup);
    // Avatar, VIP badge, name with sex icon, level and title, `shift` points
    // right of the profile page's places, the level's line at `levelY`.
    static void addHead(eng::Node* panel, const PlayerModel& player, float shift, float levelY);
    // The head tab bar with `current` made current, tagged `tag`, and the
    // close button.
    static Tab* addTabs(eng::Node* panel, eng::Ref* target, eng::SEL_CallFuncI onTab,
                        eng::SEL_CallFunc onClose, int current, int tag);

    int getSeatId() const { return seatid_; }
    int getUid() const { return uid_; }
    const std::string& getName() const { return name_; }
    bool isSliding() const { return sliding_ != 0; }
    eng::Node* getPanel() const;

    const char* typeName() const override { return "RoomUserInfo"; }

protected:
    // The running scene's tag-223 pop-up when there is one; else a new card
    // of type `Card` for the seat, added there.
    template <class Card>
    static eng::Layer* start(int seatid);
    // Where the card's table keeps its seats and the player's own seat, and
    // how a big face reaches its server: the classic table's, by default.
    virtual const PlayerModel& seatRecord(int seatid) const;
    virtual int ownSeatId() const;
    virtual bool sendBigFace(const Json::Value& message);

private:
    void addFaces();

    eng::Scene* scene_ = nullptr;
    eng::Point restAt_;
    eng::Point startAt_;
    int seatid_ = 0;
    int uid_ = 0;
    std::string name_;
    uint8_t sliding_ = 0;
    eng::Sprite* panel_ = nullptr;  // a child
};

template <class Card>
eng::Layer* RoomUserInfo::start(int seatid) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    if (auto* open = dynamic_cast<eng::Layer*>(scene->getChildByTag(kTag))) {
        return open;
    }
    Card* card = Card::create();
    if (!card) {
        return nullptr;
    }
    card->scene_ = scene;
    scene->addChild(card, 0, kTag);
    card->myInit(seatid);
    return card;
}
