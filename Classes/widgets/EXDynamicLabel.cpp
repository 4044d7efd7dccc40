/*
 * Runs two kinds of count on one timer pattern: a setter fixes the target and step, and a
 * scheduled tick adds the step until the target is reached or passed, then shows the target
 * exactly and unschedules itself. setDynamicValue keeps its progress in the label's text,
 * setDynamicValue2 in current_. Both share target_ and step_, so starting one stops the other's
 * tick.
 */
#include "widgets/EXDynamicLabel.h"

#include <cstdlib>

#include "utils/TextFormat.h"
#include "utils/Utils.h"

EXDynamicLabel* EXDynamicLabel::create(const std::string& text, const std::string& fontName,
                                       float fontSize, const eng::Size& dimensions,
                                       eng::TextAlignment hAlignment,
                                       eng::VerticalTextAlignment vAlignment) {
    return eng::createAutoreleased<EXDynamicLabel>(text, fontName, fontSize, dimensions, hAlignment,
                                                   vAlignment);
}

EXDynamicLabel* EXDynamicLabel::create(const std::string& text, const std::string& fontName,
                                       float fontSize, const eng::Size& dimensions,
                                       eng::TextAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment,
                  eng::VerticalTextAlignment::Top);
}

EXDynamicLabel* EXDynamicLabel::create(const std::string& text, const std::string& fontName,
                                       float fontSize) {
    return create(text, fontName, fontSize, eng::Size(), eng::TextAlignment::Center,
                  eng::VerticalTextAlignment::Top);
}

// Division drops the remainder, so a count may need more than kTicks ticks: a difference of 100
// gives a step of 6 and ends on tick 17, when 102 is cut to 100. A difference of 7 gives 1, and
// -40 gives -2. Zero gives -1, which the first tick corrects to the target.
int EXDynamicLabel::stepFor(int difference) {
    int step = difference / kTicks;
    if (step == 0) {
        step = difference > 0 ? 1 : -1;
    }
    return step;
}

void EXDynamicLabel::initValue(int value) {
    current_ = value;
}

void EXDynamicLabel::setDynamicValue(int target) {
    // atoi reads leading digits and yields 0 for text that does not start with a number, so such a
    // label counts from 0.
    int shown = std::atoi(getString().c_str());
    target_ = target;
    step_ = stepFor(target - shown);
    unschedule(&EXDynamicLabel::countValue);
    schedule(&EXDynamicLabel::countShown, kTickSeconds);
}

void EXDynamicLabel::countShown(float) {
    // The label's text is the running value, so a setString from elsewhere during the count
    // changes where it goes on from.
    int next = std::atoi(getString().c_str()) + step_;
    bool shortOfTarget = step_ > 0 ? next < target_ : next > target_;
    if (shortOfTarget) {
        setString(TextFormat::format("%d", {next}));
        return;
    }
    setString(TextFormat::format("%d", {target_}));
    unschedule(&EXDynamicLabel::countShown);
}

void EXDynamicLabel::setDynamicValue2(int target) {
    if (target == target_) {
        return;
    }
    target_ = target;
    step_ = stepFor(target - current_);
    unschedule(&EXDynamicLabel::countShown);
    schedule(&EXDynamicLabel::countValue, kTickSeconds);
}

void EXDynamicLabel::countValue(float) {
    current_ += step_;
    // The direction of the test follows the step's sign, as counting down reaches the target from
    // above.
    bool reached = step_ > 0 ? current_ >= target_ : current_ <= target_;
    if (reached) {
        current_ = target_;
        unschedule(&EXDynamicLabel::countValue);
    }
    setString(Utils::parseNums(current_));
}
