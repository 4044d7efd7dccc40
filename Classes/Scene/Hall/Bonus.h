#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Node;
}

// The daily login bonus pop-up, shown over the hall right after login: the
// five-day reward ladder with the days reached stamped, the VIP extra, and
// the claim of today's reward, sent as soon as the pop-up is built. A
// confirmed claim sets the balance and stamps today; a refused one toasts.
//
// A touch outside the panel or the close button slides the panel out; once
// gone the pop-up leaves its parent and then calls the close callback. The
// callback's target is retained until it has been called (or the pop-up goes
// without closing), so a target that its own scene no longer holds still
// lives when the pop-up closes. The back key is taken and does nothing.
class Bonus : public eng::Layer {
public:
    static constexpr int kLevel = 50;
    static constexpr int kPanelTag = 10;
    static constexpr int kDays = 5;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideDistance = 600;
    static constexpr float kShopSlideSeconds = 0.23f;

    ENGINE_CREATE_FUNC(Bonus)
    ~Bonus() override;
    // A new pop-up; both values are ignored. The caller adds it.
    static Bonus* startBonus(int unused1, int unused2);

    void update(float dt) override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    bool init() override;

    // Called, with nothing, once the pop-up has left its parent.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    // Sends the claim and polls its answer every frame.
    void getCallBack();
    void closeCallBack();
    // The slide-out; the pop-up removes itself at its end.
    void stopBonus();
    // Leaves the parent, then tells the close callback.
    void removeSelf();
    // The shop on its VIP page.
    void vipCallBack();
    bool isTouchInside(eng::Touch* touch) const;

    bool isClosing() const { return closing_; }

    const char* typeName() const override { return "Bonus"; }

private:
    void buildDays(eng::Node* panel);
    void buildVipLine(eng::Node* panel);
    void claimed(int loginDays);
    void dropTarget();

    eng::Ref* target_ = nullptr;  // retained while set
    eng::SEL_CallFunc callback_ = nullptr;
    bool closing_ = false;
};
