/*
 * Routes a tap on the button, through the selector set in init, to getAward, which finds the count
 * for the packet's address in the model and, while it is above zero, claims before lowering it.
 */
#include "Scene/Bonus/RedPacket.h"

#include "model/KazModel.h"

RedPacket* RedPacket::createWithSize(const eng::Size& size) {
    RedPacket* packet = eng::createAutoreleased<RedPacket>();
    if (packet) {
        packet->setContentSize(size);
    }
    return packet;
}

bool RedPacket::init() {
    if (!MyButton::init()) {
        return false;
    }
    setSelector(this, eng::selector(&RedPacket::getAward));
    return true;
}

void RedPacket::setAddress(int address) {
    // Address 103 is kept and later reads count 2, while 108 becomes 0, which getAward tests
    // before it indexes the array.
    address_ = address >= kFirstAddress && address <= kLastAddress ? address : 0;
}

void RedPacket::getAward() {
    if (address_ == 0) {
        return;
    }
    KazModel* model = KazModel::getInstance();
    int& count = model->redPacketCounts[address_ - kFirstAddress];
    if (count > 0) {
        model->getRedPackets();
        --count;
    }
}
