// Fuzz target: the million table's message handlers. Any JSON object with
// any "cmd", in any order, goes to RoomMillionScene::handler_cmd on a table
// built headless, its clocks and actions running between messages (see
// TableFeed.h for the input). The table's client runs but never connects:
// what the table sends is dropped.
//
// Checked besides no crash: the million model keeps the seven seats 0..6
// whatever seat ids the server names, its own and previous seat ids stay a
// seat or -1, the chat history keeps at most its 30 lines, and handler_cmd
// answers 0.

#include "Scene/RoomMillion/RoomMillionModel.h"
#include "Scene/RoomMillion/RoomMillionScene.h"
#include "engine/platform/Plist.h"
#include "fuzz/TableFeed.h"
#include "net/RoomMillionTcpClient.h"

namespace {

constexpr int kSeats = RoomMillionScene::kSeats;

bool seatOrNone(int seatid) {
    return seatid >= -1 && seatid < kSeats;
}

void checkModel() {
    const RoomMillionModel& million = *RoomMillionModel::getInstance();
    tablefeed::check(million.players.size() <= static_cast<size_t>(kSeats));
    for (const auto& [seatid, player] : million.players) {
        (void)player;
        tablefeed::check(seatid >= 0 && seatid < kSeats);
    }
    tablefeed::check(seatOrNone(million.mySeatId) && seatOrNone(million.prevSeatId));
    tablefeed::check(million.chatHistory.size() <= 30);
}

void setUpModel() {
    KazModel& model = *KazModel::getInstance();
    model.init();
    static const eng::PlistValue texts = eng::readPlistDictionary("Language/string.xml");
    static const eng::PlistValue config = eng::readPlistDictionary("gameconfig.xml");
    model.stringTable.load(texts);
    model.configTable.load(config);
    model.uid = 7001;
    model.skey = "table-key";
    model.roomId = RoomMillionModel::kRoomId;
    model.rooms[RoomMillionModel::kRoomId].id = RoomMillionModel::kRoomId;
    tablefeed::pointServersAtLoopback(model);
    RoomMillionModel::getInstance()->init();
}

}  // namespace

// libFuzzer's start-up: tables live on across inputs (TableFeed.h).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tablefeed::keepTables() = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tablefeed::runInput<RoomMillionScene>(
        data, size, RoomMillionTcpClient::getInstance(), setUpModel,
        [] { return RoomMillionScene::create(); }, [](RoomMillionScene*) {}, checkModel);
    return 0;
}
