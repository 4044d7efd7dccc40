#pragma once

#include "Scene/User/MessageListLayer.h"

// The system messages, sent to every player.
class SysMessage : public MessageListLayer {
public:
    ENGINE_CREATE_FUNC(SysMessage)
    SysMessage() : MessageListLayer("sysmsgs", "sysmessage_null") {}

    const char* typeName() const override { return "SysMessage"; }
};
