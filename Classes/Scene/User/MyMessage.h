/*
 * Selects the "mymsgs" array and its empty text; MessageListLayer does the rest.
 */
#pragma once

#include "Scene/User/MessageListLayer.h"

// The player's own messages.
class MyMessage : public MessageListLayer {
public:
    ENGINE_CREATE_FUNC(MyMessage)
    MyMessage() : MessageListLayer("mymsgs", "common_tips_noMessage") {}

    const char* typeName() const override { return "MyMessage"; }
};
