#pragma once

#include <string>

#include "Scene/SafeBox/SafeBoxDialog.h"

class MyButton;

// Opens a box found by the search: another player's gift box with its
// password and keys, or one of the player's own boxes.
class SafeBoxOpen : public SafeBoxDialog {
public:
    static constexpr int kLevel = 100;
    static constexpr int kFieldTag = 11;
    static constexpr int kHelpTag = 15;
    static constexpr int kVipTag = 16;
    static constexpr int kOpenTag = 21;
    static constexpr int kBuyTag = 40;

    ENGINE_CREATE_FUNC(SafeBoxOpen)
    // An empty dialog on the running scene, or null; myInit builds it.
    static SafeBoxOpen* startCreate();
    bool init() override;
    void myInit(int money, const std::string& remark, int ownerId, int boxId);
    void buttonPressedCallback(int tag);

    const char* typeName() const override { return "SafeBoxOpen"; }

private:
    void waiting(float dt);
    void buyVip();

    MyButton* openButton_ = nullptr;  // a child of the panel
    int ownerId_ = 0;
    int boxId_ = 0;
};
