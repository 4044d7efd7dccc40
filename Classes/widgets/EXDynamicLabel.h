#pragma once

#include <string>

#include "engine/scene/LabelTTF.h"

// A text label that counts to a number: every kTickSeconds it moves a
// fifteenth of the way (at least 1) until it shows the target.
class EXDynamicLabel : public eng::LabelTTF {
public:
    static constexpr float kTickSeconds = 0.07f;
    static constexpr int kTicks = 15;

    static EXDynamicLabel* create(const std::string& text, const std::string& fontName,
                                  float fontSize, const eng::Size& dimensions,
                                  eng::TextAlignment hAlignment,
                                  eng::VerticalTextAlignment vAlignment);
    // Top-aligned.
    static EXDynamicLabel* create(const std::string& text, const std::string& fontName,
                                  float fontSize, const eng::Size& dimensions,
                                  eng::TextAlignment hAlignment);
    // No box, centred, top-aligned.
    static EXDynamicLabel* create(const std::string& text, const std::string& fontName,
                                  float fontSize);

    // The value that setDynamicValue2 counts from.
    void initValue(int value);
    // Counts the number the label shows now to `target`, shown as a plain
    // integer.
    void setDynamicValue(int target);
    // Counts the value to `target`, shown as an amount text; the target it
    // counts to already changes nothing.
    void setDynamicValue2(int target);

    int getValue() const { return current_; }
    int getTargetValue() const { return target_; }
    int getStep() const { return step_; }
    const char* typeName() const override { return "EXDynamicLabel"; }

private:
    static int stepFor(int difference);
    void countShown(float dt);
    void countValue(float dt);

    int target_ = 0;
    int step_ = 0;
    int current_ = 0;
};
