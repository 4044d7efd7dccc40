#pragma once

// What the hall broadcast server, the table servers and the API server say to
// the central model's hall channel, heartbeat and recharge, for scripting the
// loopback servers. Messages are built here from the server's side of the
// protocol, apart from the game's code.

#include <json/json.h>

#include <string>
#include <vector>

#include "tests/support/servers/ApiServer.h"
#include "tests/support/servers/FrameServer.h"

namespace testsupport {
namespace hall {

// The account the hall server keeps for the player.
struct Account {
    int money = 0;      // gold before the first loudspeaker message
    int hornPrice = 0;  // what each message costs
    int sex = 0;
    int vlevel = 0;
};

// The hall server's part: 1001 (the hall login) is answered with 4001; the
// n-th 1002 (a loudspeaker message, from 1) with 4004 carrying the gold left
// after n prices, then the message itself as everybody receives it (4003,
// with the sender's name and his text as sent).
void script(FrameServer& server, const Account& account);

// Pushes of the hall server, as plain JSON texts for FrameServer::sendFrame.
std::string welcome();  // 4001
std::string loudspeaker(const std::string& name, int sex, int vlevel,
                        const std::string& str);      // 4003
std::string loudspeakerAccepted(int money);           // 4004
std::string systemBroadcast(const std::string& str);  // 4006

struct Credit {
    int giftParcel = 0;
    int money = 0;
    int rmb = 0;
    int vlevel = 0;
    int vmoney = 0;
    int forbiddenCard = 0;
    int doubleCard = 0;
    int changeCard = 0;
    int addRmb = 0;
    int result = 0;
};
std::string rechargeCredited(const Credit& credit);                         // 4007
std::string shareCounted();                                                 // 4008
std::string safeBoxGold(int money, int safeMoney, const std::string& str);  // 4009

struct Balances {
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int forbiddenCard = 0;
    int changeCard = 0;
    int doubleCard = 0;
};
struct Gain {
    int type;
    int value;
};
std::string balances(const Balances& balances, const std::vector<Gain>& gains);  // 5000

// The messages a server received with this "cmd", parsed, in arrival order.
// The table servers take the money refresh 1009 and answer nothing.
std::vector<Json::Value> received(const FrameServer& server, int cmd);

}  // namespace hall

namespace hallapi {

// The heartbeat's answer (action HeartBeat).
struct HeartBeat {
    int money = 0;
    int rmb = 0;
    int coin = 0;
    int curTime = 0;
    int totalCount = 0;
    int exp = 0;
    int totalWin = 0;
    int totalBoard = 0;
    int hasNewMsg = 0;
    int redPacketAddress = -1;  // none announced
};
ApiServer::Reply heartBeat(const HeartBeat& data);
// The account was signed in elsewhere.
ApiServer::Reply heartBeatSignedElsewhere();
// The broke subsidy (BrokeGet).
ApiServer::Reply brokeGet(int money, int brokeNum, int given);
// The red-packet reward (RedPacketAward).
ApiServer::Reply redPacketAward(int curMoney, int award, const std::string& desc);
// A refusal of any action: "ret" and "desc" without data.
ApiServer::Reply refused(int ret, const std::string& desc);

// The configuration members the hall channel, the heartbeat and the recharge
// depend on (QxConfig): the hall server, the loudspeaker, the broke
// threshold, the service phone, the hidden pay switches, the period, and the
// task lists ("achievement") that the events they report are checked against.
struct HallConfig {
    std::string hallIp = "127.0.0.1";
    int hallPort = 0;
    int hornOpen = 1;
    int hornMoney = 0;
    std::string hornContent;
    int brokeMoney = 0;
    std::string tel;
    int hidePayOpen = 0;
    int hidePayOpen2 = 0;
    int heartBeat = 0;
    Json::Value achievement;  // left out when null
};
ApiServer::Reply qxConfig(const HallConfig& config);

// One goods entry of the goods list (GoodsList).
struct Goods {
    int id = 0;
    std::string name;
    std::string desc;
    double price = 0;
    int pType = 0;
    int type = 0;
    int giveMoney = 0;
    int giveCoin = 0;
    int limitNum = -1;     // -1 unlimited
    int limitNextId = -1;  // -1 none
};
Json::Value goodsEntry(const Goods& goods);
ApiServer::Reply goodsList(const std::vector<Goods>& g1, const std::vector<Goods>& g3);

}  // namespace hallapi
}  // namespace testsupport
