#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The last four chat lines of the table at the top of the screen, shown while
// the chat pop-up is open. Built once from the model's chat record; takes no
// touches.
class ChatRecord : public eng::Layer {
public:
    static constexpr int kTag = 10000;

    ENGINE_CREATE_FUNC(ChatRecord)
    // The running scene's overlay, made and added under kTag when there is
    // none. Both arguments are ignored.
    static ChatRecord* startRoomChat(int unused1, int unused2);
    // Removes the running scene's overlay, if any.
    static void stopRoomChat();

    // The overlay registers nothing, so it has nothing to pass on.
    void onEnter() override {}
    void onExit() override {}
    bool init() override;
    const char* typeName() const override { return "ChatRecord"; }

private:
    eng::Scene* scene_ = nullptr;
};
