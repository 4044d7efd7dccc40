#pragma once

#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

// The delivery form of a physical prize: full name, phone number and postal
// address, sent with the exchange. At most one on the running scene, under
// kTag. It takes every touch while open; the back key does nothing.
class ExchangeDialog : public eng::Layer {
public:
    static constexpr int kTag = 224;
    static constexpr int kLevel = 50;
    static constexpr int kNameTag = 10;
    static constexpr int kPhoneTag = 11;
    static constexpr int kAddressTag = 12;
    static constexpr int kOkTag = 20;
    static constexpr int kCancelTag = 21;
    // The phone number: digits only, more than this many.
    static constexpr size_t kPhoneShortest = 11;

    ENGINE_CREATE_FUNC(ExchangeDialog)
    ~ExchangeDialog() override;

    // A new form on the running scene; null, and nothing opened, when one
    // is there already (or there is no running scene).
    static ExchangeDialog* startUserInfoEdit();
    // Removes the form from the running scene at once, if there is one.
    static void stopAlertDialog();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void ccTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void ccTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void keyBackClicked() override;

    // Told 1 once the form has sent the exchange, 0 when it was cancelled.
    void setSelector(eng::Ref* target, eng::SEL_CallFuncI callback);
    void setAwardId(int id) { awardId_ = id; }
    void okCallBack();
    void cancelCallBack();

    // Whether a typed phone number is taken.
    static bool isPhoneNumber(const std::string& text);

    const char* typeName() const override { return "ExchangeDialog"; }

private:
    std::string fieldText(int tag) const;
    void finish(int result);

    eng::Ref* target_ = nullptr;  // not retained: the page lives in the same scene
    eng::SEL_CallFuncI callback_ = nullptr;
    eng::Scene* scene_ = nullptr;  // not retained
    int awardId_ = 0;
};
