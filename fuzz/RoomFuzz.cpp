// Fuzz target: the classic table's message handlers. Any JSON object with
// any "cmd", in any order, goes to Room::handler_cmd on a table built
// headless, its clocks and actions running between messages (see
// TableFeed.h for the input). The table client runs but never connects: what
// the table sends is dropped.
//
// Checked besides no crash: the model's seat records stay the seven seats
// 0..6 whatever seat ids the server names, the chat record keeps at most its
// four lines, and handler_cmd answers 0.

#include "Scene/Room/Room.h"
#include "engine/platform/Plist.h"
#include "fuzz/TableFeed.h"
#include "net/TcpClient.h"

namespace {

constexpr int kRoom = 2;

void checkModel() {
    const KazModel& model = *KazModel::getInstance();
    tablefeed::check(model.players.size() <= static_cast<size_t>(Room::kSeats));
    for (const auto& [seatid, player] : model.players) {
        (void)player;
        tablefeed::check(seatid >= 0 && seatid < Room::kSeats);
    }
    tablefeed::check(model.chatRecord.size() <= 4);
}

void setUpModel() {
    KazModel& model = *KazModel::getInstance();
    model.init();
    static const eng::PlistValue texts = eng::readPlistDictionary("Language/string.xml");
    model.stringTable.load(texts);
    model.uid = 7001;
    model.skey = "table-key";
    model.roomId = kRoom;
    RoomModel& room = model.rooms[kRoom];
    room.id = kRoom;
    const int chips[] = {100, 500, 1000, 2000, 5000};
    std::copy(std::begin(chips), std::end(chips), room.info);
    tablefeed::pointServersAtLoopback(model);
}

}  // namespace

// libFuzzer's start-up: tables live on across inputs (TableFeed.h).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tablefeed::keepTables() = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tablefeed::runInput<Room>(
        data, size, TcpClient::getInstance(), setUpModel, [] { return Room::create(); },
        // The messages come from the input, not from the client.
        [](Room* room) { room->unschedule(eng::selector(&Room::updateGame)); }, checkModel);
    return 0;
}
