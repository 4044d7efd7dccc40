/*
 * Puts the four singleton channel clients through the same scenarios against a FrameServer that is
 * new for each test, and checks that they stay separate, carry frames both ways and differ in what
 * they log. The singletons keep their state from test to test, so TearDown has to disconnect them
 * and empty their queues, or a later test would poll an old event. The log test runs exercise on
 * one client at a time and then counts the lines which that fixed sequence must leave.
 */
#include <gtest/gtest.h>

#include <set>

#include "net/LotteryTcpClient.h"
#include "net/MyTcpClient.h"
#include "net/RoomMillionTcpClient.h"
#include "net/TcpClient.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using namespace nettest;

// Pairs a name for failure messages with a plain function pointer, which the capture-free lambdas
// below convert to. The cast in each lambda lets one table hold four different classes.
struct Client {
    const char* name;
    TcpChannel* (*instance)();
};

const Client kClients[] = {
    {"TcpClient", [] { return static_cast<TcpChannel*>(TcpClient::getInstance()); }},
    {"RoomMillionTcpClient",
     [] { return static_cast<TcpChannel*>(RoomMillionTcpClient::getInstance()); }},
    {"LotteryTcpClient", [] { return static_cast<TcpChannel*>(LotteryTcpClient::getInstance()); }},
    {"MyTcpClient", [] { return static_cast<TcpChannel*>(MyTcpClient::getInstance()); }},
};

class TcpClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        // As at launch, in the launch order; the singletons outlive each test.
        for (TcpChannel* c : {kClients[0].instance(), kClients[3].instance(),
                              kClients[2].instance(), kClients[1].instance()}) {
            // The short timings are set before init() starts the client. From the second test on
            // init() meets a client that is already running, and it has to return 1 then too.
            c->setTimings(fastTimings());
            ASSERT_EQ(c->init(), 1);
        }
    }
    void TearDown() override {
        for (const auto& c : kClients) {
            c.instance()->disconnect(1);
            // Emptied after the disconnect, so that events queued up to that point go as well.
            c.instance()->reset_response_queue();
        }
        server_.reset();
    }

    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
};

TEST_F(TcpClientsTest, EachClientIsOneInstanceForTheWholeRun) {
    std::set<TcpChannel*> seen;
    for (const auto& c : kClients) {
        SCOPED_TRACE(c.name);
        TcpChannel* first = c.instance();
        EXPECT_EQ(c.instance(), first);
        EXPECT_EQ(first->init(), 1) << "a second init() is harmless";
        seen.insert(first);
    }
    // A set drops duplicates, so two classes that shared an instance would leave 3.
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(TcpClientsTest, EveryClientCarriesFramesBothWays) {
    server_->setEcho(true);
    size_t connection = 0;
    for (const auto& c : kClients) {
        SCOPED_TRACE(c.name);
        TcpChannel& client = *c.instance();
        ASSERT_TRUE(connectTo(client, *server_));
        std::string frame = frameOf(message(1001, c.name));
        client.send_data(frame);
        std::vector<Event> events;
        for (int i = 0; i < 2; ++i) {
            Event e = waitEvent(client);
            ASSERT_TRUE(e) << describe(events);
            events.push_back(std::move(e));
        }
        // The echo can arrive before the send is reported, so the order of the two is left open.
        std::multiset<int> types{events[0]->type, events[1]->type};
        EXPECT_EQ(types, (std::multiset<int>{TcpResponse::kSent, TcpResponse::kData}));
        for (const auto& e : events) {
            if (e->type == TcpResponse::kData) {
                // The echo is the same frame, delivered without its four-byte length word.
                EXPECT_EQ(e->data, frame.substr(4));
            }
        }
        client.disconnect(1);
        // Each client makes one connection, so the index moves on by one per client.
        EXPECT_TRUE(server_->waitForPeerClose(connection++));
    }
}

// The scenario every client goes through for the log test.
void exercise(TcpChannel& client, FrameServer& server, size_t& connection) {
    // The caller's connection index goes up by two in here, once for the connection the server
    // closes and once for the one the client closes: the first client uses 0 and 1, the second 2
    // and 3.
    std::string frame = frameOf(message(1001));
    client.send_data(frame);  // before any connect
    Event e = waitEvent(client);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->type, TcpResponse::kDisconnected);

    ASSERT_TRUE(connectTo(client, server));
    Json::Value secret = message(4004, "frame-content-secret");
    ASSERT_TRUE(server.sendRaw(frameOf(secret)));
    e = waitEvent(client);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->type, TcpResponse::kData);
    ASSERT_TRUE(server.closeConnection());
    e = waitEvent(client);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->type, TcpResponse::kDisconnected);
    ++connection;

    ASSERT_TRUE(connectTo(client, server));
    // The reader has started on the connection once it answers a frame.
    ASSERT_TRUE(server.sendRaw(frameOf(message(4005))));
    e = waitEvent(client);
    ASSERT_TRUE(e);
    client.disconnect(1);
    ASSERT_TRUE(server.waitForPeerClose(connection++));
    // Give the reader time to leave its loop.
    std::this_thread::sleep_for(200ms);
}

TEST_F(TcpClientsTest, OnlyTheClassicTableClientWritesToTheLog) {
    size_t connection = 0;
    for (const auto& c : kClients) {
        SCOPED_TRACE(c.name);
        bool classic = std::string(c.name) == "TcpClient";
        // Created anew for each client, so the lines of one are not counted for the next.
        LogCapture log;
        exercise(*c.instance(), *server_, connection);
        if (!classic) {
            EXPECT_TRUE(log.lines().empty()) << log.all();
            continue;
        }
        const std::string all = log.all();
        // The send before any connect has no socket, hence descriptor -1 and errno 9, which is
        // EBADF.
        EXPECT_TRUE(log.has("write_from_string fd[-1] errno[9]")) << all;
        EXPECT_EQ(all.find("frame-content-secret"), std::string::npos) << all;
        size_t connects = 0, begins = 0, headers = 0, closes = 0, ends = 0;
        for (const auto& line : log.lines()) {
            // rfind with position 0 tests for a prefix, and each comparison adds 0 or 1 to its
            // count.
            connects += line.rfind("connect is ok fd is [", 0) == 0 && line.back() == '.';
            begins += line == "lct:begin to read phase in responseThread";
            headers += line.rfind("DISCONNECT_RES  lct:parse header ret[0] fd[", 0) == 0 &&
                       line.find("] errno[0]") != std::string::npos;
            closes += line == "lct:close\n";
            ends += line == "lct:read end\n";
        }
        // The counts follow from exercise: two connections give two connect, two begin and two end
        // lines. The server's close adds the one header line, and disconnect(1) the one close
        // line.
        EXPECT_EQ(connects, 2u) << all;
        EXPECT_EQ(begins, 2u) << all;
        EXPECT_EQ(headers, 1u) << "the server's close" << all;
        EXPECT_EQ(closes, 1u) << "disconnect(1)" << all;
        EXPECT_EQ(ends, 2u) << all;
    }
}

TEST_F(TcpClientsTest, ClassicTableClientEmptiesItsEventsWhenConnecting) {
    TcpClient* client = TcpClient::getInstance();
    std::string frame = frameOf(message(1001));
    client->send_data(frame);
    // The stale event has to be in the queue before connect() is called, otherwise there would be
    // nothing for it to empty.
    ASSERT_TRUE(waitUntil([&] { return client->pendingEvents() == 1; }));
    client->set_host_port("127.0.0.1", server_->port());
    client->connect();
    // Polled at once, before the worker can have discarded anything itself.
    Event e = waitEvent(*client);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kConnected) << "the stale event 6 was still there";
}

}  // namespace
