#include "net/HttpPacket.h"

HttpPacket::~HttpPacket() = default;
