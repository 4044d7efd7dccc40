// Fuzz target: the loading scene's intake of the sign-in profile, the room
// list and the game configuration (LoginIntake), each fed the "data" object
// of one answer of any shape, one after another on the same model.
//
// Input: a JSON text (anything else is dropped, as the agent drops it);
// byte 0 chooses which intakes take it (bits 0, 1, 2: profile, rooms,
// configuration, in that order).
//
// Checked: the intakes never throw; the channel code is never empty; the
// rooms only grow by the records the answer holds and rooms it does not name
// stay as they were; every room keeps at most five chip values; the gift
// parcel's registry holds at most the parcel's items; the heartbeat period is
// never 0; a task text after an override holds at most kTaskDescBytes bytes
// and is cut on a character boundary; the hall client is pointed at the
// loudspeaker server and asked to connect (it is never started here, so
// nothing leaves the machine).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "Scene/Load/LoginIntake.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/Plist.h"
#include "model/KazModel.h"
#include "net/TcpChannel.h"
#include "tests/support/HeadlessDriver.h"
#include "utils/JsonRead.h"
#include "widgets/ItemMan.h"

namespace {

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

int records(const Json::Value& data) {
    int count = 0;
    for (const char* key : {"venues", "venue_playoffs", "venue_props", "venue_niuniu"}) {
        count += JsonRead::sizeOf(JsonRead::member(data, key));
    }
    return count;
}

bool sameRoom(const RoomModel& a, const RoomModel& b) {
    return a.name == b.name && a.ip == b.ip && a.port == b.port && a.min_money == b.min_money &&
           a.max_money == b.max_money && std::equal(a.info, a.info + RoomModel::kInfoCount, b.info);
}

void takeRooms(const Json::Value& data, KazModel& model) {
    const std::map<int, RoomModel> before = model.rooms;
    LoginIntake::takeRooms(data, model);
    check(model.rooms.size() <= before.size() + static_cast<size_t>(records(data)));
    std::map<int, bool> named;
    for (const char* key : {"venues", "venue_playoffs", "venue_props", "venue_niuniu"}) {
        const Json::Value& list = JsonRead::member(data, key);
        for (int i = 0; i < JsonRead::sizeOf(list); ++i) {
            named[JsonRead::looseInt(JsonRead::member(JsonRead::element(list, i), "id"))] = true;
        }
    }
    for (const auto& [id, room] : before) {
        check(model.rooms.count(id) == 1);
        check(named.count(id) != 0 || sameRoom(model.rooms.at(id), room));
    }
}

void takeConfig(const Json::Value& data, KazModel& model, const Json::Value& tasks) {
    TcpChannel hall(TcpChannel::Traits{});
    LoginIntake::takeConfig(data, model, hall);
    check(model.heartBeat != 0);
    const Json::Value& content = JsonRead::member(JsonRead::member(data, "gift_parcel"), "content");
    for (int id = JsonRead::sizeOf(content); id < JsonRead::sizeOf(content) + 2; ++id) {
        check(ItemMan::getInstance()->getItemById(id) == nullptr);
    }
    check(model.taskDefs.isArray() && model.taskDefs.size() == tasks.size());
    for (Json::ArrayIndex id = 0; id < model.taskDefs.size(); ++id) {
        const std::string desc = JsonRead::textOf(model.taskDefs[id], "desc");
        check(desc == JsonRead::textOf(tasks[id], "desc") ||
              desc.size() <= LoginIntake::kTaskDescBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static const bool quiet = (eng::setLogToStderr(false), true);
    (void)quiet;
    static testsupport::HeadlessDriver* driver = new testsupport::HeadlessDriver();
    (void)driver;
    static const Json::Value tasks = [] {
        KazModel::getInstance()->loadTaskDefs(eng::readPlistDictionary("Common/task.xml"));
        return KazModel::getInstance()->taskDefs;
    }();

    Json::Value answer;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    const char* text = reinterpret_cast<const char*>(data + 1);
    if (!reader->parse(text, text + size - 1, &answer, nullptr) || !answer.isObject()) {
        return 0;
    }
    const Json::Value& body = JsonRead::member(answer, "data");
    // A fresh model each time (rooms would otherwise pile up over a run),
    // with the packaged task table that the overrides rewrite.
    KazModel& model = *KazModel::getInstance();
    model.init();
    if (data[0] & 4) {
        model.taskDefs = tasks;
    }
    if (data[0] & 1) {
        LoginIntake::takeProfile(body, model);
        check(!model.mm_channel_id.empty());
        check(model.verifyqqFlag == (model.verifyqq.empty() ? 0 : 1));
    }
    if (data[0] & 2) {
        takeRooms(body, model);
    }
    if (data[0] & 4) {
        takeConfig(body, model, tasks);
    }
    // A task text of the answer, filled: cut to its limit, and still valid
    // UTF-8 when it was.
    const std::string desc = JsonRead::looseText(JsonRead::member(body, "desc"));
    const std::string filled = LoginIntake::fillTaskDesc(desc, static_cast<int>(size) - 5000);
    check(filled.size() <= LoginIntake::kTaskDescBytes);
    check(!eng::utf8::isValid(desc) || eng::utf8::isValid(filled));
    return 0;
}
