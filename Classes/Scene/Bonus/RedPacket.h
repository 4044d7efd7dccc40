#pragma once

#include "widgets/MyButton.h"

// A red packet: a button that claims the red packets of its address
// (KazModel::redPacketCounts, addresses 101 to 107) while there are any.
class RedPacket : public MyButton {
public:
    static constexpr int kFirstAddress = 101;
    static constexpr int kLastAddress = 107;

    // A packet of `size` (autoreleased), or null.
    static RedPacket* createWithSize(const eng::Size& size);
    bool init() override;

    // The address the packet belongs to; any value outside 101..107 leaves
    // it without one, and then a tap does nothing.
    void setAddress(int address);
    int getAddress() const { return address_; }
    // The tap: with packets left at its address, claims them
    // (KazModel::getRedPackets) and counts one fewer.
    void getAward();

    const char* typeName() const override { return "RedPacket"; }

private:
    int address_ = 0;  // 0: none
};
