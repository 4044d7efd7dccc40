/*
 * Supplies the million table's seat records, own seat and sending route to the inherited player
 * card, which does the rest through these overrides.
 */
#include "Scene/RoomMillion/RoomMillionUserInfo.h"

#include <map>

#include "Scene/RoomMillion/RoomMillionMessages.h"
#include "Scene/RoomMillion/RoomMillionModel.h"
#include "model/PlayerModel.h"

eng::Layer* RoomMillionUserInfo::startRoomUserInfo(int seatid) {
    return start<RoomMillionUserInfo>(seatid);
}

const PlayerModel& RoomMillionUserInfo::seatRecord(int seatid) const {
    // Found, never made: a seat id the model lacks shows an empty record.
    const std::map<int, PlayerModel>& seats = RoomMillionModel::getInstance()->players;
    // Static, because the method returns a reference that must outlive the call; unknown seats
    // share this one record.
    static const PlayerModel empty;
    const auto seat = seats.find(seatid);
    return seat != seats.end() ? seat->second : empty;
}

int RoomMillionUserInfo::ownSeatId() const {
    return RoomMillionModel::getInstance()->mySeatId;
}

bool RoomMillionUserInfo::sendBigFace(const Json::Value& message) {
    return RoomMillionMessages::send(message);
}
