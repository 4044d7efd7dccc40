#pragma once

#include "net/TcpChannel.h"

// The TCP client of the hall broadcast server (see TcpChannel).
class MyTcpClient : public TcpChannel {
public:
    static MyTcpClient* getInstance();
    // Does nothing: the client lives for the whole run.
    static void destroyInstance();
    ~MyTcpClient() override;

private:
    MyTcpClient();
};
