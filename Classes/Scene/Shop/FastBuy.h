#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

// The quick gold purchase: the packs of the game configuration's
// "shopConfig"."fastbuy", each gold for a price in diamonds. A pack the
// diamonds cover is bought through the server (ExchangeMoney); otherwise the
// pack itself is bought with real money through KazModel::requestCZ. At most
// one on the running scene, found there under kTag.
//
// The panel slides down into view and back up when it closes; while it
// slides, touches do nothing and the back key is ignored.
class FastBuy : public eng::Layer {
public:
    static constexpr int kTag = 22300;
    static constexpr int kLevel = 100;
    static constexpr int kPanelTag = 10;
    static constexpr float kSlideInSeconds = 0.17f;
    static constexpr float kSlideOutSeconds = 0.3f;
    static constexpr float kHiddenRise = 640;
    // The pay source of a real-money purchase started at a table.
    static constexpr int kTablePaySource = 601;

    ENGINE_CREATE_FUNC(FastBuy)
    ~FastBuy() override;
    // The pop-up on the running scene, or a new one added there under kTag;
    // both values are ignored. Null without a running scene.
    static FastBuy* startFastBuy(int unused1, int unused2);
    // Closes the pop-up on the running scene, if there is one.
    static void stopFastBuy();
    // The pop-up on the running scene, or null.
    static FastBuy* find();

    bool init() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Called, with nothing, once the pop-up has left the scene.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    // A buy button: the pack at this index of the configuration's list.
    void buyCallBack(int index);
    void closeCallBack();
    // The end of the slide-in.
    void downOver();
    // The end of the slide-out: leaves the scene, then tells the callback.
    void removeSelf();
    // The exchange answer's poll, every frame while one is awaited.
    void shopUpdate(float dt);

    eng::Sprite* getPanel() const { return panel_; }
    bool isMoving() const { return moving_; }
    bool isWaiting() const { return waiting_; }
    eng::Scene* getHostScene() const { return host_; }

    const char* typeName() const override { return "FastBuy"; }

private:
    void close();

    eng::Scene* host_ = nullptr;    // not retained: the pop-up's parent
    eng::Sprite* panel_ = nullptr;  // a child
    eng::Point shownPosition_;
    eng::Point hiddenPosition_;
    eng::Ref* target_ = nullptr;  // not retained
    eng::SEL_CallFunc callback_ = nullptr;
    bool moving_ = true;
    bool waiting_ = false;
};
