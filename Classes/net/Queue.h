#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

// The blocking first-in first-out queue between a TCP client's threads: one
// for requests (the main thread puts, the worker takes) and one for events
// (the worker and the reader put, the main thread takes). T is a pointer type;
// the queue never owns or deletes what it holds.
template <typename T>
class Queue {
public:
    // Appends, then signals one waiter.
    void put_msg(T item) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            items.push_back(item);
            ++count;
        }
        cond.notify_one();
    }

    // Like put_msg, but only while `keep()` holds, asked under the queue's
    // lock. False (nothing queued) otherwise.
    template <typename Pred>
    bool put_msg_if(T item, Pred keep) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!keep()) {
                return false;
            }
            items.push_back(item);
            ++count;
        }
        cond.notify_one();
        return true;
    }

    // Blocks until there is an item, then takes the oldest.
    void get_msg(T& item) {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [this] { return count != 0; });
        --count;
        item = items.front();
        items.pop_front();
    }

    // Takes the oldest item without waiting: 0 when one was taken, -1 when the
    // queue was empty.
    int pop_msg(T& item) {
        std::lock_guard<std::mutex> lock(mutex);
        if (count == 0) {
            return -1;
        }
        --count;
        item = items.front();
        items.pop_front();
        return 0;
    }

    int size() {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }

    std::condition_variable cond;
    int count = 0;  // guarded by mutex
    std::mutex mutex;
    std::deque<T> items;  // guarded by mutex
};
