#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "net/HttpPacket.h"

// The client of the game's HTTP API: one result slot per action (the slot of
// action N is packets[N - 1000]).
//
// For now it holds the slots and chooses avatar pictures; the requests
// themselves are not sent yet.
class HttpAgent : public eng::Ref {
public:
    static constexpr int kFirstAction = 1000;
    static constexpr int kPacketCount = 70;

    static HttpAgent* getInstance();
    ~HttpAgent() override;

    // The local picture to show for a player: "Common/system.png" for the
    // system (uid 0 or -1); the default of the player's sex for the built-in
    // names "gg.png" and "mm.png" or when his picture is not downloaded;
    // otherwise his downloaded file.
    std::string getImagePath(int uid, std::string avatar, int sex);

    HttpPacket packets[kPacketCount];

private:
    HttpAgent() = default;
};
