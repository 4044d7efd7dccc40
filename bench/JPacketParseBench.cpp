// Taking one 2 KB room-list frame's body: unscramble and parse through
// JPacket, with a new packet per frame and with one packet reused, beside
// plain jsoncpp parsing the same text with a reader made once. Each side
// copies the body first, as a client does when it takes a frame.

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "bench/BenchRatio.h"
#include "net/JPacket.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using testsupport::FrameServer;

// A room list of about 2 KB as styled text, the way the servers send it.
std::string roomListText() {
    Json::Value message;
    message["cmd"] = 4005;
    message["ret"] = 0;
    Json::Value& list = message["list"];
    for (int i = 0; Json::Value(message).toStyledString().size() < 2048; ++i) {
        Json::Value room;
        room["id"] = 100 + i;
        room["name"] = "房间" + std::to_string(i);
        room["min_money"] = 1000 * (i + 1);
        room["max_money"] = -1;
        room["base"] = 50 * (i + 1);
        room["online"] = 1234 + i;
        room["status"] = 1;
        list.append(room);
    }
    return message.toStyledString();
}

const std::string& plainBody() {
    static const std::string text = roomListText();
    return text;
}

const std::string& scrambledBody() {
    static const std::string text = [] {
        AppSettings::getInstance().loadFromFile(FrameServer::settingsPath());
        return FrameServer::scramble(plainBody(), AppSettings::getInstance().scramblerKey());
    }();
    return text;
}

void BM_PlainJsoncppParse(benchmark::State& state) {
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    Json::Value value;
    for (auto _ : state) {
        std::string body = plainBody();
        if (!reader->parse(body.data(), body.data() + body.size(), &value, nullptr)) {
            state.SkipWithError("not parsed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
}

void BM_JPacketNewPerFrame(benchmark::State& state) {
    scrambledBody();
    for (auto _ : state) {
        std::string body = scrambledBody();
        JPacket packet;
        if (packet.parse(body) != 0) {
            state.SkipWithError("not parsed");
            break;
        }
        benchmark::DoNotOptimize(packet.tojson());
    }
}

void BM_JPacketReused(benchmark::State& state) {
    scrambledBody();
    JPacket packet;
    for (auto _ : state) {
        std::string body = scrambledBody();
        if (packet.parse(body) != 0) {
            state.SkipWithError("not parsed");
            break;
        }
        benchmark::DoNotOptimize(packet.tojson());
    }
}

BENCHMARK(BM_PlainJsoncppParse)->MinTime(0.5);
BENCHMARK(BM_JPacketNewPerFrame)->MinTime(0.5);
BENCHMARK(BM_JPacketReused)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::run(
        argc, argv, std::cout,
        {{"JPacket, new packet per frame / plain jsoncpp", "BM_JPacketNewPerFrame/min_time:0.500",
          "BM_PlainJsoncppParse/min_time:0.500"},
         {"JPacket, one packet reused / plain jsoncpp", "BM_JPacketReused/min_time:0.500",
          "BM_PlainJsoncppParse/min_time:0.500"}});
}
