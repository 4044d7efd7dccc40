#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

// The daily login bonus pop-up, shown over the hall right after login.
//
// For now it shows no reward ladder: a dimmed window with a close button; the
// back key closes it too. Closing removes it and then calls the close
// callback. The callback's target is retained until it has been called (or
// the pop-up goes without closing), so a target that its own scene no longer
// holds still lives when the pop-up closes.
class Bonus : public eng::Layer {
public:
    static constexpr int kLevel = 100;

    ENGINE_CREATE_FUNC(Bonus)
    ~Bonus() override;
    // A new pop-up; both values are ignored. The caller adds it.
    static Bonus* startBonus(int unused1, int unused2);

    bool init() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Called, with nothing, once the pop-up has left its parent.
    void setSelector(eng::Ref* target, eng::SEL_CallFunc callback);
    void closeCallBack();
    void stopBonus();
    // Leaves the parent, then tells the close callback.
    void removeSelf();

    const char* typeName() const override { return "Bonus"; }

private:
    void dropTarget();

    eng::Ref* target_ = nullptr;  // retained while set
    eng::SEL_CallFunc callback_ = nullptr;
};
