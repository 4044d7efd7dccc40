/*
 * Formats messages and hands each finished line to stderr, if enabled, and then to an optional
 * sink. One mutex guards both settings and the output, so lines from different threads do not mix.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}
bool& toStderr() {
    static bool enabled = true;
    return enabled;
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so the first pass takes a copy and the second writes
    // with the original. An empty or failed format still logs an empty line.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    logLine(line);
}

void logLine(const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (toStderr()) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (sinkSlot()) {
        // Called with the mutex held, so a sink must not log or change the log settings itself.
        sinkSlot()(line);
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink old = std::move(sinkSlot());
    sinkSlot() = std::move(sink);
    return old;
}

void setLogToStderr(bool enabled) {
    std::lock_guard<std::mutex> lock(logMutex());
    toStderr() = enabled;
}

}  // namespace eng
