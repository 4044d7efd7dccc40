#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}
class HttpPacket;

// The messages scene: the system's messages and the player's own, under two
// tabs. One MessageList request fetches both lists when the scene opens; the
// list layers read its result slot whenever they are built. The page opens on
// the player's own messages once the answer is in.
class Message : public eng::Layer {
public:
    static constexpr float kLeaveSeconds = 0.23f;
    static constexpr float kPollSeconds = 0.3f;
    static constexpr int kAction = 1015;
    // The content kinds, each shown under its own tag.
    static constexpr int kSystem = 1;
    static constexpr int kMine = 2;
    static constexpr int kFeedback = 3;
    static constexpr int kTabTag = 20;

    ENGINE_CREATE_FUNC(Message)
    static eng::Scene* scene();
    // The slot of the MessageList answer.
    static HttpPacket& listSlot();

    bool init() override;
    void onExit() override;
    void keyBackClicked() override;
    // The return button: back to the hall, sliding in from the left.
    void closeCallBack();
    // The tab bar's callback; the tab chosen last again does nothing.
    void tabCallback(int id);
    // Replaces the content shown with that of `kind`; another kind shows
    // nothing.
    void initMessage(int kind);
    // The poll of the MessageList answer.
    void update(float dt) override;

    int getShownKind() const { return shown_; }
    const char* typeName() const override { return "Message"; }

private:
    int tabId_ = 0;
    int shown_ = 0;
};
