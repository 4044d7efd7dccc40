#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

// Collects the engine's log lines (from any thread) for as long as it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { eng::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // A line equal to `line`.
    bool has(const std::string& line) const {
        for (const std::string& l : lines()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    // A line containing `part`.
    bool hasLineWith(const std::string& part) const { return count(part) > 0; }
    // How many lines contain `part`.
    size_t count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : lines()) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // Every line, bracketed, for failure messages.
    std::string all() const {
        std::string out;
        for (const std::string& line : lines()) {
            out += "[" + line + "]\n";
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    eng::LogSink previous_;
};

}  // namespace testsupport
