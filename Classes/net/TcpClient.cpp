/*
 * Builds the one shared client on first use and never deletes it.
 */
#include "net/TcpClient.h"

TcpClient* TcpClient::getInstance() {
    static TcpClient* instance = new TcpClient();
    return instance;
}

void TcpClient::destroyInstance() {}

TcpClient::TcpClient() : TcpChannel(Traits{true, true}) {}

TcpClient::~TcpClient() = default;
