/*
 * Anchors the slot class's virtual destructor in one translation unit.
 */
#include "net/HttpImagePacket.h"

HttpImagePacket::~HttpImagePacket() = default;
