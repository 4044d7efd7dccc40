#pragma once

#include <json/json.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Slider.h"
#include "widgets/MyTextFieldDelegate.h"

namespace eng {
class LabelTTF;
}
class MyButton;
class TextField;

// The safe box's first page: the player's balances and quota, the deposit
// controls (a slider and an amount field in ten-thousands) and the list of
// the player's boxes with their open, give and confirm buttons.
class SafeBoxListLayer : public eng::Layer, public MyTextFieldDelegate {
public:
    static constexpr int kDepositTag = 10;
    static constexpr int kQuotaTag = 20;
    static constexpr int kSpinnerTag = 100;
    static constexpr int kSliderTag = 30;
    static constexpr int kAmountTag = 31;
    static constexpr int kListTag = 61;
    static constexpr int kNoticeTag = 62;
    static constexpr int kFirstRowTag = 2000;
    static constexpr int kSliderPriority = -61;
    static constexpr int kNoLimit = 2147483647;

    ENGINE_CREATE_FUNC(SafeBoxListLayer)
    ~SafeBoxListLayer() override;
    bool init() override;

    // The quota of a VIP level: the configuration's entry of the nearest
    // level in 0..5, -1 (no limit) as kNoLimit.
    static int quotaOf(int vipLevel);
    // The deposit range in ten-thousands from the balances and configuration.
    static void depositRange(int& min, int& max);

    void buttonPressed(int tag);
    void onTextFieldOpenIME(eng::Node* textField) override;
    void onTextFieldCloseIME(eng::Node* textField) override;
    void sliderChanged(eng::Ref* sender, eng::ControlEvent event);

    // The status icon of a box row.
    static eng::Node* getIconWithStatus(int status);

    int getMinimum() const { return min_; }
    int getMaximum() const { return max_; }
    bool depositsAllowed() const { return allowed_; }
    eng::Slider* getSlider() const { return slider_; }
    TextField* getAmountField() const { return amount_; }
    // The boxes as listed, sorted by status.
    const Json::Value& boxes() const { return boxes_; }

    const char* typeName() const override { return "SafeBoxListLayer"; }

private:
    void buildHeader();
    void buildDeposit();
    void buildList();
    void waitList(float dt);
    void waitAnswer(float dt);
    void send(int action);
    void deposit();

    eng::LabelTTF* goldLabel_ = nullptr;  // children
    eng::LabelTTF* minLabel_ = nullptr;
    eng::LabelTTF* maxLabel_ = nullptr;
    eng::Slider* slider_ = nullptr;
    MyButton* depositButton_ = nullptr;
    TextField* amount_ = nullptr;
    bool allowed_ = false;
    int min_ = 0;
    int max_ = 0;
    int waiting_ = 0;  // the action whose answer is awaited
    Json::Value boxes_;
};
