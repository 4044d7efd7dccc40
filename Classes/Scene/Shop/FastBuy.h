#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

// The quick gold purchase pop-up, at most one on the running scene, found
// there under kTag. Callers set KazModel::paySource first; its purchases go
// through KazModel::requestCZ.
//
// For now it shows no packs: a dimmed window with a close button. The back
// key closes it too.
class FastBuy : public eng::Layer {
public:
    // Only a child of this type counts.
    static constexpr int kTag = 22300;
    static constexpr int kLevel = 100;

    ENGINE_CREATE_FUNC(FastBuy)
    // The pop-up on the running scene, or a new one added there under kTag;
    // both values are ignored. Null without a running scene.
    static FastBuy* startFastBuy(int unused1, int unused2);
    // Closes the pop-up on the running scene, if there is one.
    static void stopFastBuy();
    // The pop-up on the running scene, or null.
    static FastBuy* find();

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Called, with nothing, once the pop-up has left the scene.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    void closeCallBack();
    // Leaves the scene, then tells the closing callback.
    void removeSelf();

    const char* typeName() const override { return "FastBuy"; }

private:
    eng::Ref* target_ = nullptr;  // not retained
    eng::SEL_CallFunc callback_ = nullptr;
};
