#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace eng {

// Work that other threads hand to the main loop. post() is safe from any
// thread; the director runs everything posted once per frame, in order.
class MainThreadQueue {
public:
    static MainThreadQueue& getInstance();

    void post(std::function<void()> task);
    // Runs the tasks posted before this call; tasks they post wait for the next
    // frame. Returns how many ran.
    size_t runPending();
    size_t pendingCount() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace eng
