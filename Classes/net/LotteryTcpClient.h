#pragma once

#include "net/TcpChannel.h"

// The TCP client of the lottery server (see TcpChannel).
class LotteryTcpClient : public TcpChannel {
public:
    static LotteryTcpClient* getInstance();
    // Does nothing: the client lives for the whole run.
    static void destroyInstance();
    ~LotteryTcpClient() override;

private:
    LotteryTcpClient();
};
