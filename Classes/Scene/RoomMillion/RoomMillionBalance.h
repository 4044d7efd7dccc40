#pragma once

#include <string>

#include <json/value.h>

#include "Scene/Room/RoomBalance.h"

// The settlement panel of the million table: the classic panel's skeleton and
// columns with this table's cards and hand type, the hand's multiple, a
// watched title for the audience, one ready button, and a callback once it
// has gone (the table's offer to tip the backers).
class RoomMillionBalance : public RoomBalance {
public:
    ENGINE_CREATE_FUNC(RoomMillionBalance)

    bool init() override;
    const char* typeName() const override { return "RoomMillionBalance"; }

    using RoomBalance::setSelector;
    // Called once, after the panel has left its parent.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc afterClose);
    // 1 won, -1 watched, anything else lost.
    void setMoneyWin(int result);
    // Column `position` (0..4); only a win (1) keeps the cards' colours.
    void addItem(int position, int uid, const std::string& avatar, int sex, const char* name,
                 int won, int amount, const Json::Value& player, int weedOut);
    // The multiple's picture, when there is a frame for it.
    void setFanBei(int ratio);

private:
    void addButtons() override;
    void removeSelf() override;

    eng::Ref* closeTarget_ = nullptr;
    eng::SEL_CallFunc afterClose_ = nullptr;
};
