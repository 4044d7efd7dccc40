#pragma once

#include "Scene/Room/RoomUserInfo.h"

// The player card of a seat at the million-player table: the classic card
// with the million model's seats as its records and 1011 going out on the
// million table's client. An audience member (own seat -1) throws nothing;
// big faces keep the one pacing of both tables.
class RoomMillionUserInfo : public RoomUserInfo {
public:
    ENGINE_CREATE_FUNC(RoomMillionUserInfo)

    // The running scene's tag-223 pop-up when there is one (the leave pop-up
    // too); else a new card for the million seat, added there.
    static eng::Layer* startRoomUserInfo(int seatid);

    const char* typeName() const override { return "RoomMillionUserInfo"; }

protected:
    const PlayerModel& seatRecord(int seatid) const override;
    int ownSeatId() const override;
    bool sendBigFace(const Json::Value& message) override;
};
