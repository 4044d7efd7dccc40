#pragma once

#include <functional>
#include <string>

namespace eng {

// The engine's diagnostic log. Safe to call from any thread. Each call is one
// line; it goes to standard error and to an optional sink (tests capture it).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function removes it. Returns the previous one.
LogSink setLogSink(LogSink sink);
// Turns the copy on standard error on or off (tests keep their output quiet).
void setLogToStderr(bool enabled);

}  // namespace eng
