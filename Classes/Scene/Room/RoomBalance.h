#pragma once

#include <string>

#include <json/value.h>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

// The settlement panel of a hand with antes: a column per seat position with
// the player's avatar, name, hole cards and amount, the player's win or lose
// banner, and the change-table and continue buttons. It drops in from above
// and leaves by itself after a while, on the back key, on a tap anywhere or
// through its buttons; the buttons report an action id to the table first.
class RoomBalance : public eng::Layer {
public:
    static constexpr int kLevel = 20;
    static constexpr int kBackgroundTag = 10;
    static constexpr int kColumns = 5;
    // What the buttons report.
    static constexpr int kReadyId = 5;
    static constexpr int kSwitchId = 21;
    static constexpr float kDrop = 640;
    static constexpr float kSlideInSeconds = 0.3f;
    static constexpr float kSlideOutSeconds = 0.17f;
    static constexpr float kTimeoutSeconds = 5;

    ENGINE_CREATE_FUNC(RoomBalance)

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    // The player's banner: won for 1, lost otherwise.
    void setMoneyWin(int win);
    // Fills column p (0..4) from the seat's result: 1 a win, 0 a loss with
    // greyed cards, anything else a loss. The cards come from the player's
    // "holes"; the classic table passes -1 for `weedOut` and shows no mark.
    void addItem(int p, int uid, const std::string& avatar, int sex, const char* name, int result,
                 int amount, const Json::Value& player, int weedOut);

    void readyCallback();
    void switchCallback();
    // Slides the panel out and removes it when it is gone.
    void stopRoomBalance();
    bool isMoving() const { return moving_ != 0; }

    const char* typeName() const override { return "RoomBalance"; }

protected:
    // The panel's buttons, on the background.
    virtual void addButtons();
    // The column's avatar, result mark, name and amount; won is 1 for a win.
    void addColumn(int p, int uid, const std::string& avatar, int sex, const char* name, bool won,
                   int amount);
    void report(int id);
    // At the end of the slide out.
    virtual void removeSelf();

    eng::Point rest_;
    eng::Point hidden_;
    unsigned char moving_ = 0;
    eng::Sprite* background_ = nullptr;  // a child
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;

private:
    void downOver();
    void timeout(float);
};
