#pragma once

#include "net/TcpChannel.h"

// The TCP client of the million-table server (see TcpChannel).
class RoomMillionTcpClient : public TcpChannel {
public:
    static RoomMillionTcpClient* getInstance();
    // Does nothing: the client lives for the whole run.
    static void destroyInstance();
    ~RoomMillionTcpClient() override;

private:
    RoomMillionTcpClient();
};
