#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Menu;
class Scene;
class Sprite;
}  // namespace eng

// The names of the five hand types the lottery takes bets on, by type minus
// 1; every opening of the pop-up reads them from the text table.
extern std::string strs_type[5];
// The card back.
extern const char* cardURL;

// The table lottery's pop-up, opened from the classic table's action bar: the
// running draw as the lottery service keeps it in GlobalInstance (pool, bets,
// jackpot, countdown, the drawn cards and the winning type), five bet buttons,
// the auto-buy and shake-to-buy switches. It reads the draw every 0.3 s and
// sends requests only through GlobalService.
//
// The panel slides in from 480 points above in 0.3 s and out the same way;
// while it moves, touches and the back key do nothing.
class Lottery : public eng::Layer {
public:
    static constexpr int kTag = 320;
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr int kTouchPriority = -50;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kDrop = 480;
    static constexpr float kRefreshInterval = 0.3f;
    static constexpr int kTypes = 5;
    // One bet's stake in gold, as the pop-up shows it.
    static constexpr int kBetStake = 20000;
    // Below this much gold a bet offers a recharge instead.
    static constexpr int kBetMoney = 70000;
    static constexpr int kPaySource = 602;
    static constexpr int kClickEffect = 25;
    static constexpr const char* kPanel = "Room/lottery/lottery_bg.png";
    // The sheet holding the close button's frames.
    static constexpr const char* kPopupSheet = "Room/room-pop.plist";
    static constexpr const char* kShakeKey = "lottery_shake_buy";

    // Tags in the panel (and in the menu, for the bet buttons).
    static constexpr int kFirstButtonTag = 100;  // 100 + i: type i + 1
    static constexpr int kFirstBadgeTag = 109;
    static constexpr int kFirstBadgeCountTag = 115;
    static constexpr int kFirstCardTag = 300;
    static constexpr int kCaptionTag = 30;
    static constexpr int kResultTag = 31;
    static constexpr int kBetsCaptionTag = 32;
    static constexpr int kBetCountTag = 33;
    static constexpr int kTimeCaptionTag = 34;
    static constexpr int kCountdownTag = 35;
    static constexpr int kPoolCaptionTag = 40;
    static constexpr int kPoolTag = 41;

    ENGINE_CREATE_FUNC(Lottery)
    ~Lottery() override;
    // The pop-up on the running scene, or a new one added there under kTag.
    // Null without a running scene, or when another node holds the tag. The
    // argument is ignored.
    static Lottery* startLottery(int unused);
    // Slides out and removes the pop-up under kTag on the running scene, if
    // there is one.
    static void stopLottery();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;
    void keyBackClicked() override;

    // A bet button, tagged 100 + i for type i + 1.
    void menuCallBack(eng::Ref* sender);
    void closeCallback();
    void autoBuyCallback();
    // The shake switch's report (its argument is not read: the flag flips).
    void shakeBuyCallback(int off);
    void downOver();
    void removeSelf();
    void updateEffect(float dt);
    void showPartical(float dt);

    void setBtnBetTimes();
    void setBtnEnable();
    void setLotteryTips();
    void setCards();

    eng::Sprite* getPanel() const { return panel_; }
    eng::Menu* getMenu() const { return menu_; }
    bool isMoving() const { return moving_; }
    eng::Sprite* getHighlight() const { return highlight_; }
    eng::LabelTTF* getTipLabel() const { return tips_; }
    eng::LabelTTF* getJackpotLabel() const { return jackpot_; }
    eng::LabelTTF* getWinCaption() const { return winCaption_; }
    eng::LabelTTF* getWinCountLabel() const { return winCount_; }
    eng::LabelTTF* getShakeStateLabel() const { return shakeState_; }
    eng::LabelTTF* getShakeTipLabel() const { return shakeTip_; }
    eng::Sprite* getAutoBuyMark() const { return autoMark_; }
    int getBursts() const { return bursts_; }

    const char* typeName() const override { return "Lottery"; }

private:
    void build();
    void showShakeTexts(bool on);
    void setCardPicture(int index, const std::string& picture);
    eng::Point buttonPosition(int index) const;

    eng::Scene* scene_ = nullptr;  // not retained: the pop-up is its child
    eng::Point shown_;
    eng::Point hidden_;
    bool moving_ = false;
    eng::Menu* menu_ = nullptr;     // a child of the panel
    eng::Sprite* panel_ = nullptr;  // a child

    // Children of the panel.
    eng::LabelTTF* result_ = nullptr;
    eng::LabelTTF* countdown_ = nullptr;
    eng::LabelTTF* betCount_ = nullptr;
    eng::LabelTTF* pool_ = nullptr;
    eng::LabelTTF* betsCaption_ = nullptr;
    eng::LabelTTF* tips_ = nullptr;
    eng::LabelTTF* timeCaption_ = nullptr;
    eng::LabelTTF* winCaption_ = nullptr;
    eng::LabelTTF* winCount_ = nullptr;
    eng::LabelTTF* jackpot_ = nullptr;
    eng::LabelTTF* shakeState_ = nullptr;
    eng::LabelTTF* shakeTip_ = nullptr;
    eng::Sprite* cards_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    eng::Sprite* highlight_ = nullptr;
    eng::Sprite* autoMark_ = nullptr;  // in the auto-buy button

    bool restartHighlight_ = false;
    int bursts_ = 0;
    bool armed_ = false;
};
