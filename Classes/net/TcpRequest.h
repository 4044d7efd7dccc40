#pragma once

#include <string>

// One job for a TCP client's worker thread. Made by the main thread, deleted
// by the worker once carried out.
struct TcpRequest {
    enum Type { kConnect = 0, kDisconnect = 1, kSend = 2 };

    TcpRequest() = default;
    TcpRequest(int t, std::string d) : type(t), data(std::move(d)) {}

    int type = kConnect;
    // For a send, the frame to write (a copy of the caller's); otherwise the
    // job's name, "CONNECT_REQ" or "DISCONNECT_REQ".
    std::string data;
};
