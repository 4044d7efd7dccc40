#pragma once

// What the two table targets share: a table on the headless driver, and an
// input read as a sequence of server messages.
//
// Input: one line per step. A line holding a JSON object is a message handed
// to the table's handler_cmd, then one frame runs; a line holding a number N
// lets N tenths of a second pass (at most 10 s), so that the table's clocks
// and actions run; any other line is skipped. The table stops taking
// messages once it has left the screen (a handler sent the player to the
// hall), as it stops polling its client then. The frames of an input run
// with the scene hidden, clocks and actions without drawing; the scene is
// drawn once the input is through.
//
// Under libFuzzer a table lives on across inputs (kInputsPerTable of them, or
// until a message sends the player away): building one costs far more than
// most inputs, and an input then meets the table in whatever state the inputs
// before left it, as a table meets its messages. A crash that needs that
// state does not come back when its input alone is run; the corpus replay,
// without libFuzzer, builds a fresh table for every input.

#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "model/KazModel.h"
#include "net/HttpAgent.h"
#include "net/JPacket.h"
#include "tests/support/HeadlessDriver.h"

namespace tablefeed {

inline void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Every server the game could be sent to is a closed port of this machine:
// a handler that leaves for the hall starts its requests there, and they fail
// at once without leaving the machine.
inline void pointServersAtLoopback(KazModel& model) {
    const std::string closed = "127.0.0.1";
    HttpAgent* agent = HttpAgent::getInstance();
    agent->setUrl("http://" + closed + ":1/api.php?");
    agent->setImageUrl("http://" + closed + ":1/image.php?");
    agent->setImageUploadUrl("http://" + closed + ":1/upload.php?action=ModifyImage");
    agent->setImageDownloadUrl("http://" + closed + ":1");
    model.bigHornIp = closed;
    model.bigHornPort = 1;
    model.lotteryIp = closed;
    model.lotteryPort = 1;
    for (auto& [id, room] : model.rooms) {
        (void)id;
        room.ip = closed;
        room.port = 1;
    }
}

// Whether tables live on across inputs (see above): libFuzzer's start-up
// switches it on, the replay leaves it off.
inline bool& keepTables() {
    static bool keep = false;
    return keep;
}

constexpr int kInputsPerTable = 500;

// The run's one driver, kept so that the pictures and sprite sheets the
// tables load are read once.
inline testsupport::HeadlessDriver& driver() {
    static testsupport::HeadlessDriver running;
    return running;
}

// The table for the next input: the last one while it lives on, else one on a
// fresh engine, where `setUp` puts the model in place, `create` makes the
// table, and `shown` is told once it is on the screen.
template <class Table, class SetUp, class Create, class Shown>
Table* tableForInput(SetUp setUp, Create create, Shown shown) {
    static Table* table = nullptr;
    static int inputs = 0;
    static bool first = true;
    if (table && (!keepTables() || !table->isRunning() || inputs >= kInputsPerTable)) {
        table->release();
        table = nullptr;
    }
    if (!table) {
        if (!first) {
            driver().restart();
        }
        first = false;
        inputs = 0;
        setUp();
        table = create();
        check(table != nullptr);
        table->retain();
        driver().runLayer(table);
        driver().frames(1);
        shown(table);
    }
    ++inputs;
    return table;
}

// Hides the running scene for as long as it lives, then shows it again and
// draws one frame.
class HiddenScene {
public:
    explicit HiddenScene(testsupport::HeadlessDriver& driver)
        : driver_(driver), scene_(eng::Director::getInstance()->getRunningScene()) {
        if (scene_) {
            scene_->retain();
            visible_ = scene_->isVisible();
            scene_->setVisible(false);
        }
    }
    ~HiddenScene() {
        if (scene_) {
            scene_->setVisible(visible_);
            scene_->release();
        }
        driver_.frames(1);
    }
    HiddenScene(const HiddenScene&) = delete;
    HiddenScene& operator=(const HiddenScene&) = delete;

private:
    testsupport::HeadlessDriver& driver_;
    eng::Scene* scene_;
    bool visible_ = true;
};

// Feeds the input's steps to `table`; `afterStep` runs after each message.
template <class Table, class AfterStep>
void feed(testsupport::HeadlessDriver& driver, Table* table, const uint8_t* data, size_t size,
          AfterStep afterStep) {
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // Held here: a scene replacement lets go of the table.
    table->retain();
    {
        const HiddenScene hidden(driver);
        const char* at = reinterpret_cast<const char*>(data);
        const char* end = at + size;
        while (at < end && table->isRunning()) {
            const char* stop = std::find(at, end, '\n');
            Json::Value value;
            if (reader->parse(at, stop, &value, nullptr)) {
                if (value.isObject()) {
                    JPacket packet;
                    packet.tojson() = value;
                    check(table->handler_cmd(packet) == 0);
                    driver.frames(1);
                    afterStep();
                } else if (value.isNumeric()) {
                    const double tenths = std::clamp(value.asDouble(), 0.0, 100.0);
                    driver.advance(tenths / 10);
                }
            }
            at = stop == end ? end : stop + 1;
        }
    }
    table->release();
}

// One input of a table target, `client` being the table's connection: the
// client started once (it never connects), the input fed to the table of
// tableForInput, the model checked, and what the table sent dropped.
template <class Table, class Client, class SetUp, class Create, class Shown, class CheckModel>
void runInput(const uint8_t* data, size_t size, Client* client, SetUp setUp, Create create,
              Shown shown, CheckModel checkModel) {
    static const bool once = [client] {
        eng::setLogToStderr(false);
        client->init();
        return true;
    }();
    (void)once;
    Table* table = tableForInput<Table>(setUp, create, shown);
    feed(driver(), table, data, size, checkModel);
    checkModel();
    client->reset_response_queue();
}

}  // namespace tablefeed
