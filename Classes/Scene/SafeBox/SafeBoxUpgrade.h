#pragma once

#include "Scene/SafeBox/SafeBoxDialog.h"

class MyButton;

// Turns one of the player's boxes into a gift box, at the cost of encryption
// locks, with a remark.
class SafeBoxUpgrade : public SafeBoxDialog {
public:
    static constexpr int kLevel = 100;
    static constexpr int kFieldTag = 11;
    static constexpr int kBuyTag = 40;
    static constexpr int kOkTag = 41;
    static constexpr int kCancelTag = 42;

    ENGINE_CREATE_FUNC(SafeBoxUpgrade)
    // An empty dialog on the running scene, or null; myInit builds it.
    static SafeBoxUpgrade* startUpgrade();
    bool init() override;
    void myInit(int money, int boxId);
    void buttonPressedCallback(int tag);

    const char* typeName() const override { return "SafeBoxUpgrade"; }

private:
    void waiting(float dt);

    MyButton* okButton_ = nullptr;  // a child of the panel
    int money_ = 0;
    int boxId_ = 0;
};
