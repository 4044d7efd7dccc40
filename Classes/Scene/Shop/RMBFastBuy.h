#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The quick diamond purchase: the diamond packs of the goods list
// ("g4_list"), in ascending "sort" order, each bought with real money through
// KazModel::requestCZ for the player himself. Callers set
// KazModel::paySource first. It checks no balance and stays open after a
// purchase; the credit arrives on the hall connection. At most one on the
// running scene, found there under kTag.
//
// The panel slides down into view and back up when it closes; while it
// slides, touches do nothing and the back key is ignored.
class RMBFastBuy : public eng::Layer {
public:
    // Shared with other pop-ups and the profile scene: only a child of this
    // type counts.
    static constexpr int kTag = 223;
    static constexpr int kLevel = 100;
    static constexpr int kPanelTag = 10;
    static constexpr float kSlideInSeconds = 0.17f;
    static constexpr float kSlideOutSeconds = 0.3f;
    static constexpr float kHiddenRise = 640;

    ENGINE_CREATE_FUNC(RMBFastBuy)
    ~RMBFastBuy() override;
    // The pop-up on the running scene, or a new one added there under kTag;
    // both values are ignored. Null without a running scene.
    static RMBFastBuy* startFastBuy(int unused1, int unused2);
    // Closes the pop-up on the running scene, if there is one; another node
    // under kTag is left alone.
    static void stopFastBuy();
    // The pop-up on the running scene, or null.
    static RMBFastBuy* find();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Called, with nothing, once the pop-up has left the scene.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    // A buy button: the first pack whose "sort" is this value.
    void buyCallBack(int sort);
    void closeCallBack();
    // The end of the slide-in.
    void downOver();
    // The end of the slide-out: leaves the scene, then tells the callback.
    void removeSelf();

    eng::Sprite* getPanel() const { return panel_; }
    bool isMoving() const { return moving_; }
    eng::Scene* getHostScene() const { return host_; }

    const char* typeName() const override { return "RMBFastBuy"; }

private:
    void close();

    eng::Scene* host_ = nullptr;    // not retained: the pop-up's parent
    eng::Sprite* panel_ = nullptr;  // a child
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    eng::Ref* target_ = nullptr;  // not retained
    eng::SEL_CallFunc callback_ = nullptr;
    bool moving_ = true;
};
