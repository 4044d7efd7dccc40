/*
 * Hands every caller the same lazily made channel; nothing here deletes it, so its detached
 * threads keep a live object.
 */
#include "net/RoomMillionTcpClient.h"

RoomMillionTcpClient* RoomMillionTcpClient::getInstance() {
    static RoomMillionTcpClient* instance = new RoomMillionTcpClient();
    return instance;
}

void RoomMillionTcpClient::destroyInstance() {}

RoomMillionTcpClient::RoomMillionTcpClient() : TcpChannel(Traits{false, false}) {}

RoomMillionTcpClient::~RoomMillionTcpClient() = default;
