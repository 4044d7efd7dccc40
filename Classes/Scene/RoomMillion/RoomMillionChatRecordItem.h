#pragma once

#include "Scene/RoomMillion/MsgData.h"
#include "engine/scene/Sprite.h"

// One line of the million table's chat history: avatar, name and a speech
// bubble, the player's own lines on the right and everyone else's on the
// left. 585 wide; as tall as the line needs.
class RoomMillionChatRecordItem : public eng::Sprite {
public:
    static constexpr float kWidth = 585;
    // Wider text wraps at this width.
    static constexpr float kTextWidth = 410;
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kBubbleTag = 3;
    static constexpr int kTextTag = 4;

    static RoomMillionChatRecordItem* create(const MsgData& line);
    bool initItem(const MsgData& line);

    const char* typeName() const override { return "RoomMillionChatRecordItem"; }
};
