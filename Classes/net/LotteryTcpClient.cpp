/*
 * Builds one channel on the first getInstance() call; C++ guards that initialisation against
 * concurrent first callers.
 */
#include "net/LotteryTcpClient.h"

LotteryTcpClient* LotteryTcpClient::getInstance() {
    static LotteryTcpClient* instance = new LotteryTcpClient();
    return instance;
}

void LotteryTcpClient::destroyInstance() {}

LotteryTcpClient::LotteryTcpClient() : TcpChannel(Traits{false, false}) {}

LotteryTcpClient::~LotteryTcpClient() = default;
