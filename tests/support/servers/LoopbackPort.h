#pragma once

#include <string>

namespace testsupport {

// A TCP socket on 127.0.0.1 at an ephemeral port, in the state a test needs:
//   Listening    an ordinary listening socket; accept connections on fd().
//   Refusing     bound and never listening: every connect is refused.
//   Unanswering  listening with a backlog of 0 that our own connection fills,
//                so the kernel drops every further handshake and a connect
//                waits until its own time limit.
// The socket (and the filler connection) close when it goes.
class LoopbackPort {
public:
    enum class Mode { Listening, Refusing, Unanswering };

    explicit LoopbackPort(Mode mode);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    int fd() const { return fd_; }
    // "http://127.0.0.1:PORT" followed by `pathAndQuery`.
    std::string url(const std::string& pathAndQuery) const;

private:
    int fd_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
