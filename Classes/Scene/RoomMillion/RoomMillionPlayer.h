#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class MyButton;

// One seat of the million-player table: avatar, name, gold, the stake put in
// this hand, VIP level, rank badges, the turn ring with its warning sounds
// and the win flash; a tap opens the player card of the seat. Position 0 is
// the player's own seat, larger; 1 to 4 are the others; 5 and 6 stand off
// screen.
//
// The seat only draws: the table calls its setters. It is centred on its
// point; its children use the seat's own box (origin bottom left).
class RoomMillionPlayer : public eng::Layer {
public:
    // Children by tag.
    static constexpr int kFrameTag = 5;
    static constexpr int kRingTag = 9;
    static constexpr int kAvatarTag = 10;
    static constexpr int kNameTag = 12;
    static constexpr int kGoldTag = 13;
    static constexpr int kWinFlashTag = 14;
    static constexpr int kBetBackTag = 15;
    static constexpr int kBetTag = 16;
    static constexpr int kRankMarkTag = 100;
    static constexpr int kWeedOutTag = 101;
    static constexpr int kVipTag = 102;
    static constexpr int kBadgeTag = 1001;  // + 0 gold, 1 diamonds, 2 wins

    // The ring's last seconds: the tick gives way to the warning here.
    static constexpr int kWarnSeconds = 5;

    ENGINE_CREATE_FUNC(RoomMillionPlayer)
    ~RoomMillionPlayer() override;
    bool init() override;
    void onExit() override;
    const char* typeName() const override { return "RoomMillionPlayer"; }

    // Builds the seat of screen position 0 to 6.
    void setId(int position);
    // Called with the position when the turn ring runs out.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI handler);

    void setUid(int uid);
    void setSeatid(int seatid) { seatid_ = seatid; }
    void setDrection(int facing) { facing_ = facing; }
    void setName(const std::string& name);
    void setMoney(int money);
    // Shows the stake, unless the seat is empty (user id 0).
    void setBet(int bet);
    void resetBet();
    // Above 0 shows the VIP badge of that level.
    void setVipLevel(int level);
    void hideVipLevel();
    void hideName();
    void hideMoney();
    void hideBet();
    // Shows the avatar of the current user id and fetches his picture when
    // it is not one of the two defaults.
    void setAvatar(const std::string& avatar, int sex);
    // The seat is left: user id and seat id -1, no avatar, no frame.
    void hideAvatar();

    // The turn ring: fills in `seconds` - 1, then calls the time-out.
    void startTimer(int seconds);
    void stopTimer();
    void timerUpdate(float dt);
    void timeoutCallback();

    void showWinEffect();
    void stopWinEffect();
    // Nothing shown; user id -1 (through hideAvatar).
    void reset();

    // Opens the player card of an occupied seat outside the betting phase.
    void playerClickCallback();
    // Polls the avatar download of this position.
    void updateImage(float dt);

    int getId() const { return position_; }
    int getUid() const { return uid_; }
    int getSeatid() const { return seatid_; }
    int getDrection() const { return facing_; }
    int secondsLeft() const { return secondsLeft_; }

private:
    bool isOwn() const { return position_ == 0; }
    eng::Point avatarCentre() const;
    void stopWarning();
    eng::Node* addHidden(eng::Node* child, int z, int tag, const eng::Point& at);

    int position_ = -1;
    int uid_ = 0;
    int seatid_ = -1;
    int facing_ = 0;
    std::string avatar_;
    int sex_ = 0;
    int secondsLeft_ = 0;
    unsigned warning_ = 0;
    eng::Ref* target_ = nullptr;  // not retained: the table owns its seats
    eng::SEL_CallFuncI handler_ = nullptr;
    MyButton* button_ = nullptr;  // a child
};
