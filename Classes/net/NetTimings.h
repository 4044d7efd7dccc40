#pragma once

#include <chrono>

// The waits of a TCP client. The defaults are the ones the game runs with; a
// test gives a client shorter ones so that, say, a refused connect does not
// take 18 s.
struct NetTimings {
    // One connect attempt gives up after this long.
    std::chrono::milliseconds attemptLimit{3000};
    // Attempts after the first one (4 attempts in all).
    int retries = 3;
    // Pause between two attempts.
    std::chrono::milliseconds retryPause{2000};
    // The reader's sleep while the client is not connected.
    std::chrono::milliseconds readerIdle{1000};
    // The reader's longest wait for the socket to become readable, after
    // which it checks whether it should still be reading.
    std::chrono::milliseconds readWait{1000};
};
