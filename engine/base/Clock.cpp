/*
 * Reads time from one replaceable source shared by the whole process, falling back to the system
 * clock when none is set.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace eng {

namespace {
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}
Clock::Source& source() {
    static Clock::Source s;
    return s;
}
}  // namespace

double Clock::now() {
    {
        // The source runs with this non-recursive mutex held, so it must not call back into the
        // clock.
        std::lock_guard<std::mutex> lock(clockMutex());
        if (source()) {
            return source()();
        }
    }
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::nowMillis() {
    // Floor rounds down before the epoch too: -0.0005 s gives -1, not 0.
    return static_cast<int64_t>(std::floor(now() * 1000.0));
}

void Clock::setSource(Source s) {
    std::lock_guard<std::mutex> lock(clockMutex());
    source() = std::move(s);
}

}  // namespace eng
