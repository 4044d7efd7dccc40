#pragma once

#include <string>

#include "Scene/SafeBox/SafeBoxDialog.h"

// True for a QQ number: 5 to 11 bytes, each an ASCII digit.
bool legalQQAccount(const std::string& text);

// Asks for the player's QQ number. A legal number is kept in the model as
// typed (not verified) and nothing is sent.
class SafeBoxBinding : public SafeBoxDialog {
public:
    static constexpr int kLevel = 110;
    static constexpr int kFieldTag = 11;
    static constexpr int kHelpTag = 21;
    static constexpr int kOkTag = 41;

    ENGINE_CREATE_FUNC(SafeBoxBinding)
    // A built dialog on the running scene, or null.
    static SafeBoxBinding* startBinding();
    bool init() override;
    void buttonPressedCallback(int tag);

    const char* typeName() const override { return "SafeBoxBinding"; }
};
