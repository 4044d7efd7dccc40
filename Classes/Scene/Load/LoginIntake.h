#pragma once

#include <json/json.h>

#include <string>

class KazModel;
class TcpChannel;

// The loading scene's intake of the sign-in, room list and game configuration
// answers: each spreads the "data" object of one answer over the model.
//
// Lenient: a missing member or one of another type reads as 0, 0.0, an empty
// text or an empty array, and the intake goes on to its end; nothing throws.
// Each runs once per answer, on the main thread.
class LoginIntake {
public:
    // A task text after an override holds at most this many bytes.
    static constexpr size_t kTaskDescBytes = 399;

    // The sign-in answer (login and guest registration) into the profile.
    static void takeProfile(const Json::Value& data, KazModel& model);
    // The four room arrays into model.rooms by id, later records replacing
    // earlier ones; rooms the answer does not name stay.
    static void takeRooms(const Json::Value& data, KazModel& model);
    // The game configuration into the model, the achievement counters, the
    // gift parcel's registry and the chest switch. `hallClient` is pointed at
    // the loudspeaker server and asked to connect, whether or not it is open.
    static void takeConfig(const Json::Value& data, KazModel& model, TcpChannel& hallClient);

    // `desc` with its first integer placeholder (%d, %i and their sized and
    // flagged forms) replaced by `number`; every other byte, % included, is
    // kept as it stands. Cut to fit kTaskDescBytes on a character boundary.
    static std::string fillTaskDesc(const std::string& desc, int number);
};
