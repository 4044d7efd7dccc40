#pragma once

#include <string>

#include "engine/scene/Layer.h"

// The weekly lucky card page of the rewards window: a draw bought through the
// platform's payment turns five prize cards face down and shuffles them; the
// player picks one and the server's prize is shown under it.
class LuckyLayer : public eng::Layer {
public:
    enum State { kIdle = 0, kShuffling = 1, kChoosing = 2 };
    static constexpr int kCards = 5;
    static constexpr int kFirstPickerTag = 1;
    static constexpr int kFirstBackTag = 10;
    static constexpr int kFirstFaceTag = 20;
    static constexpr int kBuyTag = 30;
    static constexpr int kDrawTag = 31;
    static constexpr int kLabelTag = 32;
    static constexpr int kPaySource = 701;
    // The price of one draw, in yuan.
    static constexpr float kPrice = 0.01f;
    static constexpr int kDrawAction = 1054;
    static constexpr float kPoll = 0.3f;
    static constexpr float kShuffleTime = 2.0f;

    ENGINE_CREATE_FUNC(LuckyLayer)
    ~LuckyLayer() override;

    bool init() override;
    // A draw still waiting for its answer takes its spinner along.
    void onExit() override;
    // The purchase poll: a paid draw (the model's lucky-card marker) starts
    // the shuffle.
    void update(float dt) override;

    // kBuyTag buys a draw; any other tag draws with the picked card.
    void btnCallback(int tag);
    // A card picker's tap: picks and draws while choosing.
    void tabCallback(int card);
    void setState(int state);
    void toWait();
    // Face `face` (0 to 4) shows the prize `icon` and `name`.
    void initItem(int face, const std::string& icon, const std::string& name);
    void setLabelText(int tag, const std::string& text);
    void setChildVisible(int tag, bool visible);

    int getState() const { return state_; }
    int getPicked() const { return picked_; }

    const char* typeName() const override { return "LuckyLayer"; }

private:
    void waitTurn(float dt);
    void shuffle(int (&order)[kCards]);
    // Face k from content entry `entry`; no entry leaves it empty.
    void fillFace(int face, int entry);

    int state_ = kIdle;
    int drawsLeft_ = 0;
    int picked_ = 0;  // 1 to 5; 0 none
    bool waiting_ = false;
};
