#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class ProgressTimer;
class Sprite;
}  // namespace eng

class MyButton;

// One seat of the classic table: avatar, name, gold and diamonds, VIP and rank
// badges, the banker roll, the win flash, the floating result of a hand and
// the diamond of a paid hint. Position 0 is the player's own seat, larger and
// with a diamond line; 1 to 4 are the others; 5 and 6 stand off screen.
//
// The seat holds no game logic: the table calls its setters. It is centred on
// its point; its children use the seat's own box (origin bottom left). Its
// touch button takes touches at the modal level current when setId runs and
// leaves the level alone.
class RoomPlayer : public eng::Layer {
public:
    // Children by tag.
    static constexpr int kBankerTag = 0;
    static constexpr int kRingTag = 9;
    static constexpr int kAvatarTag = 10;
    static constexpr int kNameTag = 12;
    static constexpr int kGoldTag = 13;
    static constexpr int kWinFlashTag = 14;
    static constexpr int kRankMarkTag = 100;
    static constexpr int kWeedOutTag = 101;
    static constexpr int kVipTag = 102;
    static constexpr int kGoldBackTag = 110;
    static constexpr int kGoldIconTag = 111;
    static constexpr int kDiamondBackTag = 112;
    static constexpr int kDiamondIconTag = 113;  // inside kDiamondBackTag
    static constexpr int kDiamondLabelTag = 114;
    static constexpr int kTipDiamondTag = 115;
    static constexpr int kBlueDiamondTag = 120;  // inside kDiamondBackTag
    static constexpr int kBadgeTag = 1001;       // + 0 gold, 1 diamonds, 2 wins
    static constexpr int kBadgeLists = 3;
    static constexpr int kExtraTag = 1005;

    // Rank badges: the first one placed stands here, each next one lower.
    static constexpr float kBadgeTopY = 90;
    static constexpr float kBadgeStep = 30;
    // The configuration answer that holds the rank lists.
    static constexpr int kConfigAction = 1034;

    // Timings, seconds.
    static constexpr float kWinFrame = 0.1f;
    static constexpr float kWinFlashLife = 1.5f;
    static constexpr float kBankerFrame = 0.2f;
    static constexpr float kResultRise = 0.2f;
    static constexpr float kResultFade = 1.6f;
    static constexpr float kTipRise = 0.3f;
    static constexpr float kTipFade = 1.5f;

    ENGINE_CREATE_FUNC(RoomPlayer)
    bool init() override;
    const char* typeName() const override { return "RoomPlayer"; }

    // Builds the seat of screen position 0 to 6 and its touch button.
    void setId(int position);
    void setDrection(int facing) { facing_ = facing; }
    void setSeatid(int seatid) { seatid_ = seatid; }

    // Stores the user id; at positions 1 to 4 shows his rank badges, after
    // hiding those of whoever sat here before.
    void setUid(int uid);
    void setName(const std::string& name);
    void setMoney(int money);
    void hideMoney();
    void setRmb(int rmb);
    void hideRmb();
    // Above 0 shows the VIP badge of that level; 0 or less leaves it.
    void setVipLevel(int level);
    void hideVipLevel();
    // Hides the three rank badges.
    void hideRankBadges();
    // Shows the avatar of the current user id, and fetches his picture when
    // it is not one of the two defaults (on Wi-Fi always, else only when
    // nothing is cached yet).
    void setAvatar(const std::string& avatar, int sex);
    // The seat is left: user id and seat id -1, no avatar.
    void hideAvatar();

    void showWinEffect();
    // The hand's result floats up from the avatar (or the screen centre for
    // the player's own seat); nothing for 0.
    void showWinMoney(int amount, float delay);
    // The diamond of a paid hint rises from the diamond line.
    void tipAnimation();
    // The banker roll; `index` picks which of the two frames comes first.
    void bankerShow(int index);
    void bankerStop();
    void stopTimer();
    void setNo(int no);
    void weedOut(int w);
    // The seat emptied: nothing shown, touches ignored.
    void reset();

    // The seat shows no stake.
    void setBet(int) {}
    void hideBet() {}
    void resetBet() {}
    void showWait() {}

    // Opens the player card of an occupied seat.
    void playerClickCallback();
    // Polls the avatar download of this position.
    void updateImage(float dt);

    // --- what the seats of both tables share ---
    // Shows on `seat` (children kBadgeTag..kBadgeTag + 2) the rank badges of
    // `uid` from the held game configuration: only at positions 1 to 4, at x
    // 92 on the right side and -12 on the left, the first at kBadgeTopY and
    // each next kBadgeStep lower. Hides the earlier ones first.
    static void showRankBadges(eng::Node* seat, int position, int uid);
    static void hideRankBadges(eng::Node* seat);
    // Replaces the avatar child (kAvatarTag, z 1) by the user's picture,
    // scaled to `box` and centred on `centre`. Null without a picture.
    static eng::Sprite* placeAvatar(eng::Node* seat, int uid, const std::string& avatar, int sex,
                                    const eng::Size& box, const eng::Point& centre);
    // Asks for the picture into the image slot of `position` when it is due
    // (not a default picture; on Wi-Fi always, else only when nothing is
    // cached). True when asked: the seat then polls with pollAvatar.
    static bool fetchAvatar(int position, int uid, const std::string& avatar, int sex);
    enum class AvatarPoll { Waiting, Failed, Arrived };
    // The download of slot `position`: still waiting, failed (the default
    // stays), or arrived (the old texture of its path is dropped, so the
    // picture is built again from the file).
    static AvatarPoll pollAvatar(int position, int uid, const std::string& avatar, int sex);
    // The win flash on its sprite: `pattern`'s three frames every kWinFrame,
    // hidden after kWinFlashLife.
    static void runWinFlash(eng::Sprite* flash, const char* pattern);

    int getId() const { return position_; }
    int getDrection() const { return facing_; }
    int getSeatid() const { return seatid_; }
    int getUid() const { return uid_; }
    const std::string& getAvatarText() const { return avatar_; }
    int getSex() const { return sex_; }
    MyButton* button() const { return button_; }

private:
    bool isOwn() const { return position_ == 0; }
    // The avatar box's size and centre.
    eng::Size avatarSize() const;
    eng::Point avatarCentre() const;
    // Replaces the avatar sprite by the current user's picture.
    void rebuildAvatar();
    // A sprite of a sheet frame or a picture file; an empty sprite when it is
    // missing, so that every tagged child exists.
    static eng::Sprite* frameOrEmpty(const std::string& frame);
    static eng::Sprite* pictureOrEmpty(const std::string& file);
    eng::Node* addHidden(eng::Node* child, int z, int tag, const eng::Point& at);

    int position_ = -1;
    int facing_ = 0;
    int uid_ = 0;
    int seatid_ = -1;
    std::string avatar_;
    int sex_ = 0;
    MyButton* button_ = nullptr;  // a child
};
