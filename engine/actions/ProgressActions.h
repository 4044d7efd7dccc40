#pragma once

#include "engine/actions/Action.h"

namespace eng {

class ProgressTimer;

// Moves a progress timer's percentage, linearly, to `percent` from wherever
// it is when the action starts. A target that is not a progress timer is left
// alone.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0;
    float to_ = 0;
};

// Moves a progress timer's percentage, linearly, from `fromPercent` to
// `toPercent`. Its reverse runs the other way.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    bool init(float duration, float fromPercent, float toPercent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* reverse() const override;

private:
    float from_ = 0;
    float to_ = 0;
};

}  // namespace eng
