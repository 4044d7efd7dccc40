#pragma once

#include "engine/scene/Layer.h"

class JPacket;
class MyButton;
class RoomModel;

namespace eng {
class LabelTTF;
}

// The queue to go up to the million table, on the right of the table: the
// queued players, the room's conditions and one button, up for a spectator
// who is not queued, down for a seated player or to leave the queue. Built
// from the server's queue message and rebuilt in place by the scene when a
// new one arrives. A touch outside the panel or the back key removes it.
class RoomMillionUpList : public eng::Layer {
public:
    static constexpr int kTag = 250;
    static constexpr int kZOrder = 100;
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr int kListTag = 11;
    static constexpr int kEmptyTag = 12;
    static constexpr int kUpTag = 20;
    static constexpr int kDownTag = 21;
    static constexpr int kStatusTag = 22;
    // Pay source of a recharge started from the up button.
    static constexpr int kPaySource = 912;

    ENGINE_CREATE_FUNC(RoomMillionUpList)
    bool init() override;
    // Builds the whole pop-up from a queue message (4029, 4030, 4032) and
    // keeps its amounts in the million room's record, when there is one.
    void myInit(JPacket& packet);
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // The million room's record, or null: a lookup never makes one.
    static RoomModel* millionRoom();

    MyButton* getUpButton() const { return up_; }
    MyButton* getDownButton() const { return down_; }
    eng::LabelTTF* getStatus() const { return status_; }
    const char* typeName() const override { return "RoomMillionUpList"; }

private:
    void upCallBack();
    void downCallBack();

    MyButton* up_ = nullptr;           // a child of the panel
    MyButton* down_ = nullptr;         // a child of the panel
    eng::LabelTTF* status_ = nullptr;  // a child of the panel
    eng::Node* panel_ = nullptr;       // a child
};
