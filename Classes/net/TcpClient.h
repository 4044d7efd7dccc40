#pragma once

#include "net/TcpChannel.h"

// The TCP client of the classic-table server (see TcpChannel).
// Unlike the other three it writes its diagnostic lines to the engine's log,
// and connect() first empties the response queue.
class TcpClient : public TcpChannel {
public:
    static TcpClient* getInstance();
    // Does nothing: the client lives for the whole run.
    static void destroyInstance();
    ~TcpClient() override;

private:
    TcpClient();
};
