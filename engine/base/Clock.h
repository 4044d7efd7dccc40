#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// Wall-clock time as the game sees it. The default source is the system clock;
// tests install their own so time-of-day rules can be stepped.
class Clock {
public:
    // Seconds since the epoch, with fractions.
    static double now();
    // Whole milliseconds since the epoch.
    static int64_t nowMillis();

    using Source = std::function<double()>;
    // An empty source restores the system clock.
    static void setSource(Source source);
};

}  // namespace eng
