#pragma once

#include <chrono>

#include "net/NetTimings.h"

namespace testsupport {

// Short waits, so that no test sits through the game's back-off.
inline NetTimings fastTimings() {
    using namespace std::chrono_literals;
    NetTimings t;
    t.attemptLimit = 500ms;
    t.retries = 3;
    t.retryPause = 20ms;
    t.readerIdle = 10ms;
    t.readWait = 100ms;
    return t;
}

}  // namespace testsupport
