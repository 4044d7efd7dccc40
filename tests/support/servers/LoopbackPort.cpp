/*
 * Opens a real socket on the loopback address and leaves it in the state the mode asks for. The
 * constructor does all the work and stores the port only as its last step, so a failure on the way
 * shows as ready() being false, and the destructor still closes whatever was opened.
 */
#include "tests/support/servers/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr int kListenBacklog = 16;
}  // namespace

LoopbackPort::LoopbackPort(Mode mode) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;  // an ephemeral port
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    // getsockname replaces the port 0 in addr with the one the kernel chose; the connect below and
    // port_ both read it from there.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        return;
    }
    switch (mode) {
        case Mode::Refusing:
            break;
        case Mode::Listening:
            if (::listen(fd_, kListenBacklog) != 0) {
                return;
            }
            break;
        case Mode::Unanswering:
            // A backlog of 0 holds one finished handshake: ours.
            filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
            // The kernel completes this loopback handshake by itself, so the blocking connect
            // returns although nobody calls accept.
            if (::listen(fd_, 0) != 0 || filler_ < 0 ||
                ::connect(filler_, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
                return;
            }
            break;
    }
    port_ = ntohs(addr.sin_port);
}

LoopbackPort::~LoopbackPort() {
    if (filler_ >= 0) {
        ::close(filler_);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string LoopbackPort::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

}  // namespace testsupport
