/*
 * Turns a host and port into a connected socket. Each single attempt goes through openFor, which
 * checks the port, creates the socket and resolves the name, and then connects either plainly or
 * through connect_nonb, which bounds the wait with poll. The retrying overload repeats the timed
 * attempt with pauses between. The overloads taking whole seconds only convert to milliseconds and
 * forward. A descriptor belongs to the caller only on success; on every failure path it has been
 * closed before -1 is returned.
 */
#include "net/Network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kRetryPause{2000};

// A port from a server answer is used only when it is one: a value outside
// 1..65535 would wrap to another port in the 16-bit field.
bool validPort(int port) {
    return port >= 1 && port <= 65535;
}

std::chrono::milliseconds seconds(int n) {
    // 1000LL makes the product 64-bit, so a large n cannot overflow int. 3 gives 3000 ms; 0 and
    // negatives give 0, which connect_nonb takes as no limit.
    return std::chrono::milliseconds(n > 0 ? n * 1000LL : 0);
}

// Fills `addr` with the host (a dotted IPv4 address or a name, first IPv4
// answer) and the port. False after printing why the name did not resolve.
bool resolve(const char* host, int port, sockaddr_in& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A dotted address is converted directly, without a resolver lookup; anything else, a null
    // host included, falls through to getaddrinfo.
    if (host && inet_pton(AF_INET, host, &addr.sin_addr) == 1) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host ? host : "", nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        // EAI_SYSTEM means the real reason is in errno; the other codes have their own texts.
        const char* why = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
        std::fprintf(stderr, "gethostbyname: %s\n", why);
        if (found) {
            freeaddrinfo(found);
        }
        return false;
    }
    addr.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// A fresh IPv4 stream socket and the address to connect it to; -1 when either
// cannot be had (the reason is printed).
int openFor(const char* host, int port, sockaddr_in& addr) {
    if (!validPort(port)) {
        std::fprintf(stderr, "Unable to connect %s: port %d is out of range\n", host ? host : "",
                     port);
        errno = EINVAL;
        return -1;
    }
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        std::fprintf(stderr, "Unable to open socket because of %s\n", std::strerror(errno));
        return -1;
    }
    if (!resolve(host, port, addr)) {
        ::close(sock);
        return -1;
    }
    // The messages are small and often come back to back: each goes out at
    // once instead of waiting for the peer's delayed acknowledgement.
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return sock;
}

void reportConnectFailure(const char* host) {
    std::fprintf(stderr, "Unable to connect %s socket because of %s\n", host ? host : "",
                 std::strerror(errno));
}

}  // namespace

int Network::tcp_connect(const char* host, int port, int timeLimit, int retries) {
    return tcp_connect(host, port, seconds(timeLimit), retries, kRetryPause);
}

int Network::tcp_connect(const char* host, int port, int timeLimit) {
    return tcp_connect(host, port, seconds(timeLimit));
}

int Network::connect_nonb(int sock, const sockaddr* addr, int addrLen, int timeLimit) {
    return connect_nonb(sock, addr, addrLen, seconds(timeLimit));
}

int Network::tcp_connect(const char* host, int port, std::chrono::milliseconds timeLimit,
                         int retries, std::chrono::milliseconds pause) {
    if (!validPort(port)) {
        sockaddr_in addr{};
        return openFor(host, port, addr);  // says why, and fails without retrying
    }
    // The count is tested after a failed attempt, so even retries = 0 tries once. With retries =
    // 3, a 3 s limit and a 2 s pause, four timed-out connects take 4 * 3 + 3 * 2 = 18 s, name
    // lookups not counted. The host is resolved afresh each time.
    for (int attempt = 0;; ++attempt) {
        int sock = tcp_connect(host, port, timeLimit);
        if (sock >= 0) {
            return sock;
        }
        if (attempt >= retries) {
            return -1;
        }
        std::this_thread::sleep_for(pause);
    }
}

int Network::tcp_connect(const char* host, int port, std::chrono::milliseconds timeLimit) {
    sockaddr_in addr{};
    int sock = openFor(host, port, addr);
    if (sock < 0) {
        return -1;
    }
    if (connect_nonb(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr, timeLimit) != 0) {
        // No close here: connect_nonb has already closed the socket, and a second close could hit
        // a descriptor another thread has just been given.
        reportConnectFailure(host);
        return -1;
    }
    return sock;
}

int Network::tcp_connect(const char* host, int port) {
    sockaddr_in addr{};
    int sock = openFor(host, port, addr);
    if (sock < 0) {
        return -1;
    }
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // close() may overwrite errno, which the report below prints and the caller may read.
        int err = errno;
        ::close(sock);
        errno = err;
        reportConnectFailure(host);
        return -1;
    }
    return sock;
}

int Network::connect_nonb(int sock, const sockaddr* addr, int addrLen,
                          std::chrono::milliseconds timeLimit) {
    // The original flags are kept so that the socket can be put back in its former mode once the
    // attempt is over.
    int flags = ::fcntl(sock, F_GETFL, 0);
    if (flags < 0 || ::fcntl(sock, F_SETFL, flags | O_NONBLOCK) < 0) {
        int err = errno;
        ::close(sock);
        errno = err;
        return -1;
    }
    int error = 0;
    if (::connect(sock, addr, static_cast<socklen_t>(addrLen)) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect that is still under way; any
        // other error is final. A connect that succeeds at once skips the wait with error still 0.
        if (errno != EINPROGRESS) {
            error = errno;
        } else {
            pollfd p{sock, POLLIN | POLLOUT, 0};
            // poll takes a negative timeout as an endless wait, so a limit of 0 becomes -1.
            int wait = timeLimit.count() > 0 ? static_cast<int>(timeLimit.count()) : -1;
            int n = ::poll(&p, 1, wait);
            if (n == 0) {
                error = ETIMEDOUT;
            } else if (n < 0 || (p.revents & (POLLIN | POLLOUT | POLLERR | POLLHUP)) == 0) {
                error = n < 0 ? errno : EBADF;
                std::fprintf(stderr, "Unable to do select because of %s\n", std::strerror(error));
            } else {
                // Readiness only says that the attempt has ended, not how. SO_ERROR tells: 0 when
                // connected, otherwise the cause, such as ECONNREFUSED.
                socklen_t size = sizeof error;
                if (::getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
                    error = errno;
                }
            }
        }
    }
    ::fcntl(sock, F_SETFL, flags);
    if (error != 0) {
        ::close(sock);
        // Set last, because the fcntl and close calls above may change errno.
        errno = error;
        return -1;
    }
    return 0;
}
