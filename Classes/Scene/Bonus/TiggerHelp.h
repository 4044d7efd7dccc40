#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The slot machine's help: a dimmed screen with the rules' panel, which
// slides down into view; any touch sends it back up and removes it, then
// tells the callback. At most one on the running scene, under kTag.
class TiggerHelp : public eng::Layer {
public:
    static constexpr int kTag = 223;
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr float kSlideInSeconds = 0.17f;
    static constexpr float kSlideOutSeconds = 0.3f;
    static constexpr float kHiddenRise = 640;

    ENGINE_CREATE_FUNC(TiggerHelp)
    ~TiggerHelp() override;
    // The help on the running scene, or a new one added there under kTag;
    // both values are ignored. Null without a running scene.
    static TiggerHelp* startFastBuy(int unused1, int unused2);
    // Sends the help on the running scene away, if there is one.
    static void stopFastBuy();
    static TiggerHelp* find();

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;

    // Run, with nothing, once the help has left the scene.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    // The end of the slide-out: leaves the scene, then tells the callback.
    void removeSelf();

    eng::Node* getPanel() const { return panel_; }
    eng::Scene* getHostScene() const { return host_; }

    const char* typeName() const override { return "TiggerHelp"; }

private:
    eng::Scene* host_ = nullptr;  // not retained: the help's parent
    eng::Node* panel_ = nullptr;  // a child
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    eng::Ref* target_ = nullptr;  // not retained
    eng::SEL_CallFunc callback_ = nullptr;
    bool closing_ = false;
};
