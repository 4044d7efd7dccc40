#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"

namespace eng {
class LabelTTF;
class Sprite;
}  // namespace eng
class MyButton;

// The free roulette page of the rewards window: 16 prize cells around a start
// button. A spin asks the server for the prize; a lamp runs around the cells,
// counted in frames, speeds up, slows down and stops on the prize's cell; the
// balances follow and the win bursts play.
class RouletteLayer : public eng::Layer {
public:
    static constexpr int kCells = 16;
    static constexpr int kLampTag = 0;
    static constexpr int kStartTag = 10;
    static constexpr int kSpinAction = 1043;
    static constexpr int kFreeLabelTag = 20;
    static constexpr float kCellWidth = 105;
    static constexpr float kCellHeight = 84;

    ENGINE_CREATE_FUNC(RouletteLayer)
    ~RouletteLayer() override;

    bool init() override;
    // A run cut short by leaving the page still applies its answer's balances.
    void onExit() override;
    // One lamp frame while a run goes on.
    void update(float dt) override;

    void startBtnCallBack();
    void setStartBtn(bool enabled);
    // Starts a lamp run from the lit cell towards cell `target`.
    void startMoveImg(int target);
    // The run's end: balances, the start button, the bursts.
    void showEffect();
    // One burst tick.
    void showPartical(float dt);

    eng::Sprite* getBoard() const { return board_; }
    eng::Sprite* getLamp() const { return lamp_; }
    // Held by pointer: the lamp's tag follows its cell and meets this tag
    // on cell 10.
    MyButton* getStartButton() const { return start_; }
    eng::Node* getCell(int index) const;
    // The lit cell.
    int getLampCell() const;
    bool isRunning() const { return running_; }

    const char* typeName() const override { return "RouletteLayer"; }

private:
    void initItem();
    eng::Node* createItem(int index, float x, float y);
    void listenServerCallBack(float dt);
    void showFreeNums();
    // The answer's balances into the central model.
    void applyBalances();

    eng::Sprite* board_ = nullptr;  // a child
    eng::Node* cells_[kCells] = {};
    eng::Sprite* lamp_ = nullptr;
    MyButton* start_ = nullptr;
    eng::LabelTTF* freeLabel_ = nullptr;
    int target_ = 0;
    float frames_ = 0;     // since the run began
    float sinceStep_ = 0;  // since the last step
    float delay_ = 0;      // frames between steps
    int remaining_ = 0;
    bool approach_ = false;
    bool running_ = false;
    int bursts_ = 0;
    Json::Value data_;
};
