#pragma once

#include <chrono>

struct sockaddr;

// Opening IPv4 stream connections for the TCP clients. No state; every
// operation returns a connected descriptor (in blocking mode) or -1 with errno
// set, and writes a line to standard error saying why an attempt failed.
class Network {
public:
    // Up to retries + 1 attempts of at most `timeLimit` seconds each, 2 s
    // apart.
    static int tcp_connect(const char* host, int port, int timeLimit, int retries);
    // One attempt of at most `timeLimit` seconds (no limit when 0).
    static int tcp_connect(const char* host, int port, int timeLimit);
    // One attempt with a plain blocking connect and no time limit.
    static int tcp_connect(const char* host, int port);
    // Connects `sock` without blocking for longer than `timeLimit` seconds (no
    // limit when 0). 0 when connected; -1 when not, with the socket closed and
    // errno saying why (ETIMEDOUT when the time ran out).
    static int connect_nonb(int sock, const sockaddr* addr, int addrLen, int timeLimit);

    // The same with the waits given exactly; the clients pass their own
    // NetTimings here.
    static int tcp_connect(const char* host, int port, std::chrono::milliseconds timeLimit,
                           int retries, std::chrono::milliseconds pause);
    static int tcp_connect(const char* host, int port, std::chrono::milliseconds timeLimit);
    static int connect_nonb(int sock, const sockaddr* addr, int addrLen,
                            std::chrono::milliseconds timeLimit);
};
