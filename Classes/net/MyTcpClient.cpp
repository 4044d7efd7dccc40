/*
 * Creates the hall channel lazily, passing false for both traits it lists.
 */
#include "net/MyTcpClient.h"

MyTcpClient* MyTcpClient::getInstance() {
    static MyTcpClient* instance = new MyTcpClient();
    return instance;
}

void MyTcpClient::destroyInstance() {}

MyTcpClient::MyTcpClient() : TcpChannel(Traits{false, false}) {}

MyTcpClient::~MyTcpClient() = default;
