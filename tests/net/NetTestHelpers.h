#pragma once

// Small helpers shared by the networking tests.

#include <dirent.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "engine/base/Log.h"
#include "net/JPacket.h"
#include "net/TcpChannel.h"
#include "tests/support/servers/FrameServer.h"

#include "tests/support/FastNetTimings.h"
#include "tests/support/LogCapture.h"

namespace nettest {

using namespace std::chrono_literals;
using testsupport::FrameServer;
using Event = std::unique_ptr<TcpResponse>;

constexpr std::chrono::milliseconds kWait = 5s;

// The product reads the build's settings file; the test server gets the key
// from the same file through its own reader.
inline unsigned char useBuildSettings() {
    AppSettings::getInstance().loadFromFile(FrameServer::settingsPath());
    int key = FrameServer::keyFromSettingsFile(FrameServer::settingsPath());
    EXPECT_GE(key, 1) << "the build's settings file has no usable scramblerKey";
    return static_cast<unsigned char>(key < 0 ? 0 : key);
}

using testsupport::fastTimings;

// A started channel of its own for one test. Its threads never stop, so it is
// kept for the rest of the process.
inline TcpChannel* newChannel(TcpChannel::Traits traits = {}, NetTimings t = fastTimings()) {
    // Never destroyed, not even at exit, where the threads may still run.
    static auto* mutex = new std::mutex;
    static auto* kept = new std::vector<TcpChannel*>;
    auto* channel = new TcpChannel(traits, t);
    EXPECT_EQ(channel->init(), 1);
    std::lock_guard<std::mutex> lock(*mutex);
    kept->push_back(channel);
    return channel;
}

// The next event, polled the way the game polls: without blocking, until one
// comes or `timeout` has passed (then null).
inline Event waitEvent(TcpChannel& channel, std::chrono::milliseconds timeout = kWait) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (TcpResponse* r = channel.get()) {
            return Event(r);
        }
        if (std::chrono::steady_clock::now() >= until) {
            return nullptr;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// Every event that arrives within `span`.
inline std::vector<Event> eventsWithin(TcpChannel& channel, std::chrono::milliseconds span) {
    std::vector<Event> out;
    auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        if (TcpResponse* r = channel.get()) {
            out.emplace_back(r);
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    return out;
}

inline std::string describe(const std::vector<Event>& events) {
    std::ostringstream out;
    for (const auto& e : events) {
        out << e->type << "(" << e->data.size() << " bytes) ";
    }
    return out.str();
}

inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = kWait) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A frame built by the product's own message class.
inline std::string frameOf(const Json::Value& value) {
    JPacket packet;
    packet.tojson() = value;
    packet.end();
    return packet.tostring();
}

inline Json::Value message(int cmd, const std::string& text = "") {
    Json::Value v;
    v["cmd"] = cmd;
    if (!text.empty()) {
        v["text"] = text;
    }
    return v;
}

// Connects to the server on 127.0.0.1 and waits for event 0 and for the
// server to have accepted the connection.
inline ::testing::AssertionResult connectTo(TcpChannel& channel, FrameServer& server) {
    const size_t accepted = server.connectionCount();
    channel.set_host_port("127.0.0.1", server.port());
    channel.connect();
    Event e = waitEvent(channel);
    if (!e) {
        return ::testing::AssertionFailure() << "no event after connect()";
    }
    if (e->type != TcpResponse::kConnected) {
        return ::testing::AssertionFailure() << "event " << e->type << " after connect()";
    }
    if (!waitUntil([&] { return channel.isConnect(); })) {
        return ::testing::AssertionFailure() << "event 0 but never connected";
    }
    if (!server.waitForConnections(accepted + 1)) {
        return ::testing::AssertionFailure() << "the server accepted nothing";
    }
    return ::testing::AssertionSuccess();
}

// Entries of a /proc/self folder, less the descriptor that reads it.
inline size_t procEntries(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (!dir) {
        return 0;
    }
    size_t n = 0;
    while (dirent* entry = ::readdir(dir)) {
        n += entry->d_name[0] != '.';
    }
    ::closedir(dir);
    return n;
}
inline size_t openDescriptors() {
    return procEntries("/proc/self/fd") - 1;
}
inline size_t runningThreads() {
    return procEntries("/proc/self/task");
}

// CPU time that one thread has used.
inline std::chrono::microseconds threadCpuTime(pthread_t thread) {
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0) {
        ADD_FAILURE() << "cannot read the thread's CPU clock";
        return std::chrono::microseconds(0);
    }
    return std::chrono::seconds(ts.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::nanoseconds(ts.tv_nsec));
}

// Sends what the process writes to a standard stream (1 or 2) into a file for
// as long as it lives; text() gives what was written so far.
class StreamCapture {
public:
    explicit StreamCapture(int fd) : fd_(fd) {
        std::fflush(fd == 1 ? stdout : stderr);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "netcaptureXXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        file_ = ::mkstemp(name.data());
        path_ = name.data();
        saved_ = ::dup(fd_);
        ::dup2(file_, fd_);
    }
    ~StreamCapture() {
        restore();
        ::unlink(path_.c_str());
    }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    void restore() {
        if (saved_ >= 0) {
            std::fflush(fd_ == 1 ? stdout : stderr);
            ::dup2(saved_, fd_);
            ::close(saved_);
            saved_ = -1;
        }
        if (file_ >= 0) {
            ::close(file_);
            file_ = -1;
        }
    }
    std::string text() const {
        std::fflush(fd_ == 1 ? stdout : stderr);
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t count(const std::string& needle) const {
        std::string all = text();
        size_t n = 0;
        for (size_t at = all.find(needle); at != std::string::npos;
             at = all.find(needle, at + needle.size())) {
            ++n;
        }
        return n;
    }

private:
    int fd_;
    int file_ = -1;
    int saved_ = -1;
    std::string path_;
};

using testsupport::LogCapture;

}  // namespace nettest
