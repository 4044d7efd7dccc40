#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace eng {

struct Acceleration {
    double x = 0, y = 0, z = 0;  // in g
    double timestamp = 0;        // seconds
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(Acceleration* acceleration) = 0;
    // Kept alive while it handles a reading (it may close itself).
    virtual Ref* accelerometerDelegateOwner() { return nullptr; }
};

// Delivers readings to the delegate enabled last (one at a time, as on the
// phone); disabling it hands readings back to the one enabled before.
class Accelerometer {
public:
    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    AccelerometerDelegate* current() const {
        return delegates_.empty() ? nullptr : delegates_.back();
    }
    // Interval between readings on a real device; recorded only.
    void setInterval(double seconds) { interval_ = seconds; }
    double getInterval() const { return interval_; }

    void deliver(const Acceleration& reading);

private:
    std::vector<AccelerometerDelegate*> delegates_;
    double interval_ = 1.0 / 30;
};

}  // namespace eng
