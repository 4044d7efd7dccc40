#pragma once

#include <string>

// One event from a TCP client's threads to the main thread. Deleted by whoever
// takes it from the response queue.
struct TcpResponse {
    enum Type {
        kConnected = 0,      // "CONNECT_OK_RES"
        kConnectFailed = 1,  // "CONNECT_ERROR_RES": every attempt failed
        kSent = 2,           // "SEND_DATA_OK_RES": a frame was written completely
        kData = 4,           // the body of one received frame, still scrambled
        kDisconnected = 6,   // "DISCONNECT_RES": the socket is already closed
    };

    TcpResponse() = default;
    TcpResponse(int t, std::string d) : type(t), data(std::move(d)) {}

    int type = kConnected;
    std::string data;
};
