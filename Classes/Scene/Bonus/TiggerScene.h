#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng
class MyButton;

// The card slot machine: the player bets gold and starts; five reels stop on
// the five cards the server dealt and the server names the result (10:
// nothing won). Up to three changes each re-spin one of the three left reels
// to a new card from the server; the collect pays the win. The server decides
// every card, result and payout: the scene sends SoltStart, SoltExchange and
// SoltEnd, polls their slots each frame, runs the reels and shows the result.
//
// States: 0 idle, 1 start sent, 2 change sent, 3 reels turning, 4 collect
// sent. Its scene holds it under kTag, as the hall's scene holds the hall;
// code that looks for either checks the type.
class TiggerScene : public eng::Layer {
public:
    static constexpr int kTag = 100000;
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr int kStartAction = 1029;
    static constexpr int kChangeAction = 1030;
    static constexpr int kEndAction = 1031;
    static constexpr int kNothingWon = 10;
    static constexpr int kChanges = 3;
    // Pay-source codes: the quick purchase, and a recharge offered for too
    // little gold.
    static constexpr int kBuyGoldSource = 301;
    static constexpr int kRechargeSource = 302;

    // The tags of the screen.
    enum Tag {
        kReturnTag = 10,
        kGoldTag = 11,
        kBuyGoldTag = 12,
        kLuckyColourTag = 13,
        kPointerTag = 14,
        kChangesLeftTag = 15,
        kFirstChangeTag = 16,  // 16..20, reels 0..4
        kHelpTag = 21,
        kStartTag = 22,
        kCollectTag = 23,
        kMaxBetTag = 24,
        kRaiseTag = 25,
        kLowerTag = 26,
        kBetTag = 27,
        kFirstCardBackTag = 28,  // 28..32
        kWinBackgroundTag = 33,
        kResultPictureTag = 34,
        kMarqueeTag = 35,
        kLightTag = 36,
    };

    ENGINE_CREATE_FUNC(TiggerScene)
    ~TiggerScene() override;
    // A new scene holding a new layer under kTag.
    static eng::Scene* scene();
    // The machine of the running scene, or null.
    static TiggerScene* find();

    void onExit() override;
    bool init() override;
    void keyBackClicked() override;

    // Every button's callback, by its tag.
    void ScollToolCallBack(int tag);
    // The per-frame poll of the pending request and the reels.
    void listenServerCallBack(float dt);
    void setState(int state);
    void reset();
    void resultCallBack();
    void showEffect();
    void showPartical(float dt);
    // The gold label from the central model; the value is ignored.
    void updateMyMoney(int unused);
    // The quick purchase's callback: the gold label as above.
    void updateMyMoney();
    // Keeps the bet between the minimum and the maximum and shows it.
    void updateTouChu();
    void showMarquee();
    void hideMarquee();
    // The leave question's answer: 1 leaves.
    void quitCallback(int answer);

    int getState() const { return state_; }
    int getBet() const { return bet_; }
    int getChangesLeft() const { return changesLeft_; }
    int getResultId() const { return resultId_; }
    int getCard(int k) const { return k >= 0 && k < 5 ? cards_[k] : 0; }
    bool isGameInProgress() const { return inGame_; }
    MyButton* getButton(int tag) const;

    const char* typeName() const override { return "TiggerScene"; }

private:
    void buildScreen();
    void start();
    void change(int reel);
    void collect();
    void leave();
    void setChangeButtons(bool enabled);
    void setBetButtons(bool enabled);
    void showFrame(int tag, const char* pattern, int value);
    void playReelSound();
    void stopReelSound();
    void takeGold(const Json::Value& data);
    void pollStart();
    void pollChange();
    void pollReels();
    void pollCollect();

    int resultId_ = kNothingWon;
    int cards_[5] = {};
    int goldAfter_ = 0;
    int winAmount_ = 0;
    int luckyColour_ = 0;
    int changesLeft_ = kChanges;
    int changingReel_ = 0;
    int state_ = 0;
    int bet_ = 0;
    int minMoney_ = 0;
    int maxBet_ = 0;
    int betStep_ = 0;
    int minBet_ = 0;
    int bursts_ = 0;
    unsigned reelSound_ = 0;
    bool inGame_ = false;
    bool leaving_ = false;
};
