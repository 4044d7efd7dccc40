#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

// The grid of the 33 chat faces, 7 across; a tapped cell reports its number
// (1..33, the two empty cells 34 and 35) to the owner.
class RoomChatFace : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kFaces = 33;
    static constexpr int kListTag = 100;
    static constexpr int kFaceTag = 10;

    ENGINE_CREATE_FUNC(RoomChatFace)
    bool init() override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    const char* typeName() const override { return "RoomChatFace"; }

private:
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
