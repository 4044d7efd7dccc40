#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"
#include "widgets/MyListViewListenner.h"

// The eight preset phrases of the player's own set, two across; a tapped
// cell reports its phrase number (1..8) to the owner.
class RoomChatText : public eng::Layer, public MyListViewListenner {
public:
    static constexpr int kPhrases = 8;
    static constexpr int kListTag = 100;

    ENGINE_CREATE_FUNC(RoomChatText)
    // Preset phrase n (1..8) of the player's own set: "roomChat_" n, or
    // n + 20 for a player of sex 2.
    static std::string ownPhrase(int n);

    bool init() override;
    void ItemDown(int tag) override;
    void ItemUp(int tag) override;
    void ItemClick(int tag) override;
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    const char* typeName() const override { return "RoomChatText"; }

private:
    eng::Ref* target_ = nullptr;
    eng::SEL_CallFuncI callback_ = nullptr;
};
