// The round trip of a 200-byte message through the whole TCP client path
// (send_data -> worker -> loopback echo server -> reader -> get()), beside a
// plain blocking socket ping-pong with the same server, in the same run.
// Prints both and their ratio.
//
// The worker writes a line per request to standard output; those lines go to
// /dev/null here, the report goes to the original standard output.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "bench/BenchRatio.h"
#include "net/JPacket.h"
#include "net/TcpChannel.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using testsupport::FrameServer;

unsigned char settingsKey() {
    AppSettings::getInstance().loadFromFile(FrameServer::settingsPath());
    return AppSettings::getInstance().scramblerKey();
}

// A frame whose body is 200 bytes.
std::string message200() {
    Json::Value v;
    v["cmd"] = 1002;
    v["text"] = "";
    size_t base = v.toStyledString().size();
    v["text"] = std::string(200 - base, 'm');
    JPacket packet;
    packet.tojson() = v;
    packet.end();
    return packet.tostring();
}

void BM_ClientPathRoundTrip(benchmark::State& state) {
    FrameServer server(settingsKey());
    server.setEcho(true);
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    // Its threads never stop; one channel for the whole run.
    static TcpChannel* channel = [] {
        auto* c = new TcpChannel(TcpChannel::Traits{});
        c->init();
        return c;
    }();
    channel->set_host_port("127.0.0.1", server.port());
    channel->connect();
    for (;;) {
        std::unique_ptr<TcpResponse> r(channel->get());
        if (r && r->type == TcpResponse::kConnected) {
            break;
        }
        if (r) {
            state.SkipWithError("connect failed");
            return;
        }
        std::this_thread::yield();
    }
    std::string frame = message200();
    auto roundTrip = [&] {
        channel->send_data(frame);
        for (;;) {
            std::unique_ptr<TcpResponse> r(channel->get());
            if (!r) {
                // Poll again soon, without hammering the queue's lock that
                // the client's threads need to put the events.
                std::this_thread::yield();
                continue;
            }
            if (r->type == TcpResponse::kData) {
                benchmark::DoNotOptimize(r->data.data());
                return true;
            }
            if (r->type == TcpResponse::kDisconnected) {
                return false;
            }
        }
    };
    // The reader starts on a new connection after its idle wait (up to 1 s):
    // the first round trip waits for it and is not measured.
    for (int i = 0; i < 10; ++i) {
        if (!roundTrip()) {
            state.SkipWithError("connection lost");
            return;
        }
    }
    for (auto _ : state) {
        if (!roundTrip()) {
            state.SkipWithError("connection lost");
            return;
        }
    }
    channel->disconnect(1);
    channel->reset_response_queue();
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
    FrameServer server(settingsKey());
    server.setEcho(true);
    if (!server.start()) {
        state.SkipWithError("server did not start");
        return;
    }
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        state.SkipWithError("connect failed");
        ::close(fd);
        return;
    }
    std::string frame = message200();
    std::string in(frame.size(), '\0');
    for (auto _ : state) {
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(frame.size())) {
            state.SkipWithError("send failed");
            break;
        }
        size_t got = 0;
        while (got < in.size()) {
            ssize_t n = ::recv(fd, &in[got], in.size() - got, 0);
            if (n <= 0) {
                state.SkipWithError("recv failed");
                break;
            }
            got += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(in.data());
    }
    ::close(fd);
}

BENCHMARK(BM_RawSocketRoundTrip)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ClientPathRoundTrip)->UseRealTime()->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    // The report keeps the original standard output; the worker's lines do not.
    int saved = ::dup(1);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::close(devnull);
    std::ofstream out("/proc/self/fd/" + std::to_string(saved));

    return benchratio::run(
        argc, argv, out,
        {{"client path / raw socket round trip", "BM_ClientPathRoundTrip/min_time:0.500/real_time",
          "BM_RawSocketRoundTrip/min_time:0.500/real_time"}});
}
