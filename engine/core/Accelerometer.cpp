/*
 * Keeps delegates in the order they were added, without duplicates, and passes a reading to the
 * newest.
 */
#include "engine/core/Accelerometer.h"

#include <algorithm>

namespace eng {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    // A delegate already listed keeps its place; adding it again does not make it current.
    if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) {
        delegates_.push_back(delegate);
    }
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void Accelerometer::deliver(const Acceleration& reading) {
    AccelerometerDelegate* d = current();
    if (!d) {
        return;
    }
    // Fetched before the call, because d may be gone once didAccelerate() returns.
    Ref* owner = d->accelerometerDelegateOwner();
    if (owner) {
        owner->retain();
    }
    Acceleration copy = reading;
    d->didAccelerate(&copy);
    if (owner) {
        owner->release();
    }
}

}  // namespace eng
