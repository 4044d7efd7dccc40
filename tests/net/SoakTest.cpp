// The four TCP clients at once under a seeded random sequence of operations:
// connects (to a server, a refusing port, a port that never answers),
// disconnects, sends, and the server's faults (a frame, a close mid-frame, a
// reset, a close, a frame of a bad length). After every step the events each
// client gave, polled as the game polls them, must follow the clients' rules;
// at the end no descriptor and no thread may be left over.
//
// A few hundred steps in the normal build; the sanitizer builds take the full
// run (CARDHALL_SOAK_STEPS, also from the environment). A failure names its
// seed; CARDHALL_SOAK_SEED replays it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/LoopbackPort.h"

#ifndef CARDHALL_SOAK_STEPS
#define CARDHALL_SOAK_STEPS 300
#endif

namespace {

using namespace nettest;
using testsupport::LoopbackPort;

unsigned long fromEnvironment(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// What a client has done and what its events may still be, as its poller
// sees them.
struct Model {
    enum Phase { kIdle, kConnecting, kUp, kLost, kFailed, kClosed };

    const char* name = "";
    TcpChannel* channel = nullptr;
    testsupport::FrameServer* server = nullptr;
    Phase phase = kIdle;
    bool toServer = false;           // the connect under way goes to the frame server
    size_t accepted = 0;             // connections made to the frame server
    int outstanding = 0;             // frames sent with neither event 2 nor 6 seen
    int sentConnecting = 0;          // frames sent while connecting: the new connection's
    bool frameMayHaveEnded = false;  // the connection's 6 may have been a frame's
    int closeBudget = 0;             // events queued before the poller's own close
    int slack = 0;                   // events 6 from before that close, each maybe a frame's
    int events = 0;

    // Checks one event; empty when it keeps the rules, else why not.
    std::string take(int type) {
        ++events;
        const bool old = closeBudget > 0;
        if (phase == kClosed && closeBudget > 0) {
            --closeBudget;
        }
        switch (type) {
            case TcpResponse::kConnected:
            case TcpResponse::kConnectFailed:
                if (phase != kConnecting) {
                    return "a connect event without a connect";
                }
                outstanding = sentConnecting;
                sentConnecting = 0;
                frameMayHaveEnded = false;
                if (type == TcpResponse::kConnected) {
                    phase = kUp;
                    accepted += toServer;
                } else {
                    phase = kFailed;
                }
                return "";
            case TcpResponse::kSent:
                if (phase == kConnecting) {
                    return "";  // of the connection before
                }
                if (phase == kClosed && old) {
                    outstanding -= outstanding > 0;
                    return "";
                }
                if (phase == kFailed) {
                    return "a frame written without a connection";
                }
                if (outstanding == 0) {
                    return "event 2 for no frame";
                }
                --outstanding;
                return "";
            case TcpResponse::kData:
                if (phase == kConnecting || phase == kUp || (phase == kClosed && old)) {
                    return "";
                }
                return "a frame received on a closed connection";
            case TcpResponse::kDisconnected:
                if (phase == kConnecting) {
                    return "";
                }
                if (phase == kClosed && old) {
                    // A frame's, or the loss reported before the close.
                    slack += outstanding > 0;
                    return "";
                }
                if (phase == kUp) {
                    phase = kLost;
                    frameMayHaveEnded = outstanding > 0;
                    return "";
                }
                if (outstanding == 0) {
                    return "a second disconnect for one connection";
                }
                --outstanding;
                return "";
            default:
                return "an event of type " + std::to_string(type);
        }
    }

    // The poller has just closed the connection itself.
    void close() {
        // A loss seen before may have been a frame's, as may the events 6
        // still queued from before the close.
        slack += phase == kLost && frameMayHaveEnded;
        phase = kClosed;
        closeBudget = channel->pendingEvents();
    }

    // Once nothing is under way: every frame had its event.
    bool settled() const {
        if (phase == kConnecting) {
            return false;
        }
        return outstanding <= slack + (phase == kLost && frameMayHaveEnded ? 1 : 0);
    }
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = useBuildSettings();
        NetTimings t = fastTimings();
        t.attemptLimit = 40ms;
        t.retries = 0;
        TcpChannel* channels[] = {TcpClient::getInstance(), RoomMillionTcpClient::getInstance(),
                                  LotteryTcpClient::getInstance(), MyTcpClient::getInstance()};
        const char* names[] = {"TcpClient", "RoomMillionTcpClient", "LotteryTcpClient",
                               "MyTcpClient"};
        for (int i = 0; i < 4; ++i) {
            channels[i]->setTimings(t);
            ASSERT_EQ(channels[i]->init(), 1);
            models_[i].name = names[i];
            models_[i].channel = channels[i];
        }
        // The clients' own threads run from here on; what the run adds must go.
        descriptors_ = openDescriptors();
        threads_ = runningThreads();
    }

    unsigned char key_ = 0;
    Model models_[4];
    size_t descriptors_ = 0;
    size_t threads_ = 0;
};

std::string plainMessage(std::mt19937& random) {
    Json::Value v;
    v["cmd"] = static_cast<int>(random() % 9000) + 1000;
    v["text"] = std::string(random() % 3000, static_cast<char>('a' + random() % 26));
    return Json::FastWriter().write(v);
}

TEST_F(SoakTest, FourClientsKeepTheirEventRulesAndLeaveNothingBehind) {
    const unsigned long seed = fromEnvironment("CARDHALL_SOAK_SEED", std::random_device()());
    const unsigned long steps = fromEnvironment("CARDHALL_SOAK_STEPS", CARDHALL_SOAK_STEPS);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (CARDHALL_SOAK_SEED=" + std::to_string(seed) +
                 " replays it), " + std::to_string(steps) + " steps");
    // Also on the output, for a run that ends in a crash rather than a failure.
    std::printf("soak: seed %lu, %lu steps\n", seed, steps);
    std::fflush(stdout);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    {
        std::vector<std::unique_ptr<FrameServer>> servers;
        for (Model& m : models_) {
            servers.push_back(std::make_unique<FrameServer>(key_));
            ASSERT_TRUE(servers.back()->start());
            servers.back()->setEcho(true);
            m.server = servers.back().get();
        }
        LoopbackPort refusing(LoopbackPort::Mode::Refusing);
        FrameServer silent(key_);
        ASSERT_TRUE(refusing.ready());
        ASSERT_TRUE(silent.startUnanswering());
        const uint32_t badLengths[] = {0, 65537, 1u << 20, 0x7FFFFFFF, 0xFFFFFFFF};

        std::ostringstream trail;  // the last steps, for a failure message
        auto poll = [&](unsigned long step) {
            for (Model& m : models_) {
                while (TcpResponse* r = m.channel->get()) {
                    const int type = r->type;
                    delete r;
                    const std::string broken = m.take(type);
                    if (!broken.empty()) {
                        ADD_FAILURE()
                            << m.name << ", step " << step << ": " << broken << "\nlast steps:\n"
                            << trail.str();
                        return false;
                    }
                }
            }
            return true;
        };

        for (unsigned long step = 0; step < steps; ++step) {
            Model& m = models_[random() % 4];
            const unsigned what = random() % 100;
            const bool up = m.phase == Model::kUp;
            std::string did;
            if (what < 12 && m.phase != Model::kConnecting) {
                const unsigned where = random() % 10;
                const int port = where < 7   ? m.server->port()
                                 : where < 9 ? refusing.port()
                                             : silent.port();
                m.toServer = where < 7;
                m.phase = Model::kConnecting;
                m.outstanding = 0;
                m.sentConnecting = 0;
                m.closeBudget = 0;
                m.slack = 0;
                m.channel->set_host_port("127.0.0.1", port);
                m.channel->connect();
                did = where < 7 ? "connect" : where < 9 ? "connect refused" : "connect unanswered";
            } else if (what < 18) {
                m.channel->disconnect(1);
                if (m.phase != Model::kConnecting) {
                    m.close();
                }
                did = "disconnect now";
            } else if (what < 21) {
                m.channel->disconnect(0);
                did = "disconnect queued";
            } else if (up && m.toServer && what < 36) {
                m.server->sendFrame(plainMessage(random), static_cast<int>(m.accepted - 1));
                did = "server frame";
            } else if (up && m.toServer && what < 40) {
                const std::string body = FrameServer::scramble(plainMessage(random), key_);
                const size_t cut = random() % (body.size() + 4);
                const std::string whole = FrameServer::lengthWord(body.size()) + body;
                m.server->sendRaw(whole.substr(0, cut), static_cast<int>(m.accepted - 1));
                m.server->closeConnection(static_cast<int>(m.accepted - 1));
                did = "server close after " + std::to_string(cut) + " bytes";
            } else if (up && m.toServer && what < 44) {
                m.server->resetConnection(static_cast<int>(m.accepted - 1));
                did = "server reset";
            } else if (up && m.toServer && what < 48) {
                const uint32_t length = badLengths[random() % 5];
                m.server->sendRaw(FrameServer::lengthWord(length) + "abcd",
                                  static_cast<int>(m.accepted - 1));
                did = "bad length " + std::to_string(length);
            } else if (up && m.toServer && what < 50) {
                m.server->closeConnection(static_cast<int>(m.accepted - 1));
                did = "server close";
            } else if (what < 53) {
                std::this_thread::sleep_for(1ms);
                did = "pause";
            } else {
                std::string frame = what < 55 ? std::string() : frameOf(message(1001 + what));
                const bool counts = !frame.empty();
                m.channel->send_data(frame);
                if (counts) {
                    ++(m.phase == Model::kConnecting ? m.sentConnecting : m.outstanding);
                }
                did = counts ? "send" : "send an empty frame";
            }
            trail << "  " << step << " " << m.name << ": " << did << "\n";
            if (trail.tellp() > 4000) {
                std::string recent = trail.str().substr(trail.str().size() - 2000);
                trail.str(recent);
                trail.seekp(0, std::ios::end);
            }
            ASSERT_TRUE(poll(step));
        }

        // Everything under way ends, then every client lets go.
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!poll(steps)) {
                    return true;
                }
                for (const Model& m : models_) {
                    if (!m.settled()) {
                        return false;
                    }
                }
                return true;
            },
            20s))
            << [&] {
                   std::ostringstream out;
                   for (const Model& m : models_) {
                       out << m.name << ": phase " << m.phase << ", outstanding " << m.outstanding
                           << "; ";
                   }
                   return out.str();
               }();
        ASSERT_FALSE(HasFailure());
        for (Model& m : models_) {
            m.channel->disconnect(1);
            m.close();
        }
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(poll(steps));
        for (Model& m : models_) {
            EXPECT_GT(m.events, 0) << m.name << " was never used";
        }
    }
    // The servers are gone; so must be whatever the clients opened.
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() == descriptors_; }))
        << openDescriptors() << " descriptors open, " << descriptors_ << " before";
    EXPECT_TRUE(waitUntil([&] { return runningThreads() == threads_; }))
        << runningThreads() << " threads, " << threads_ << " before";
}

}  // namespace
