/*
 * Drives a TcpChannel against a FrameServer over loopback and checks three things: the events the
 * channel hands back, the bytes the server got, and whether the socket was closed. A typical test
 * connects with connectTo, acts through send_data or disconnect or makes the server act, and then
 * polls waitEvent for the next event and eventsWithin for the absence of further ones. Events come
 * out in queue order, so a step has to poll what it caused before the next step can be judged. A
 * frame is a four-byte length word followed by a body scrambled with the key that SetUp gets from
 * useBuildSettings.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sstream>

#include <atomic>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "net/JPacket.h"
#include "net/TcpChannel.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using namespace nettest;

// Gives each test a started server and a new channel. The channel is held by a raw pointer that
// the fixture does not delete; TearDown just disconnects it.
class TcpChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The key has to be known before the server is built, because the server scrambles and
        // unscrambles with it.
        key_ = useBuildSettings();
        server_ = std::make_unique<FrameServer>(key_);
        ASSERT_TRUE(server_->start());
        channel_ = newChannel();
    }
    void TearDown() override {
        // The disconnect comes first and closes on the calling thread, so the channel has no
        // connection left when the server goes. A test may have reset server_ itself; a second
        // reset of an empty unique_ptr does nothing.
        channel_->disconnect(1);
        server_.reset();  // stops and joins the server's threads
    }

    // What a kData event carries for this message: the frame without its four-byte length word,
    // still scrambled.
    std::string body(const Json::Value& v) const { return frameOf(v).substr(4); }
    // Scrambling a second time with the same key gives back the plain text, so the one function
    // serves both directions.
    std::string plainOf(const std::string& scrambled) const {
        return FrameServer::scramble(scrambled, key_);
    }

    unsigned char key_ = 0;
    std::unique_ptr<FrameServer> server_;
    TcpChannel* channel_ = nullptr;
};

TEST_F(TcpChannelTest, ConnectsSendsAndReceives) {
    // Registered before the login is sent, so that the server has its reply ready when 1001
    // arrives.
    server_->answer(1001, {"{\"cmd\":4001,\"ret\":0}"});
    ASSERT_TRUE(connectTo(*channel_, *server_));

    Json::Value login = message(1001, "hello");
    std::string frame = frameOf(login);
    channel_->send_data(frame);

    std::vector<Event> events;
    // Two events are due, one for the send and one for the answer. connectTo has already taken the
    // kConnected event.
    for (int i = 0; i < 2; ++i) {
        Event e = waitEvent(*channel_);
        ASSERT_TRUE(e) << "only " << describe(events);
        events.push_back(std::move(e));
    }
    // The worker's event 2 and the reader's event 4 race each other.
    if (events[0]->type == TcpResponse::kData) {
        std::swap(events[0], events[1]);
    }
    EXPECT_EQ(events[0]->type, TcpResponse::kSent);
    EXPECT_EQ(events[0]->data, "SEND_DATA_OK_RES");
    ASSERT_EQ(events[1]->type, TcpResponse::kData);
    JPacket answer;
    // parse takes the scrambled body as the event delivers it, without the length word, and
    // returns 0 on success.
    ASSERT_EQ(answer.parse(events[1]->data), 0);
    EXPECT_EQ(answer.tojson()["cmd"].asInt(), 4001);

    ASSERT_TRUE(server_->waitForMessages(1));
    auto received = server_->messages();
    EXPECT_EQ(received[0].cmd, 1001);
    // The server's text is already unscrambled, and it has to match the styled JSON byte for byte.
    EXPECT_EQ(received[0].text, login.toStyledString());
    EXPECT_EQ(channel_->get(), nullptr);
    EXPECT_TRUE(channel_->isConnect());
}

// A length word is accepted from 1 to 65536. Anything else has to end the connection with a single
// kDisconnected event, close the socket and leave the channel usable for the next connect.
TEST_F(TcpChannelTest, LengthOutOfRangeClosesTheConnection) {
    struct Case {
        const char* name;
        bool frameFirst;  // a good frame in the same write, before the bad length
        // Unsigned 32 bits, so that the table can hold values that turn negative when read as a
        // signed int: 0xFFFFFFFF becomes -1, which a check against the upper bound alone would let
        // through.
        uint32_t length;
    };
    const Case cases[] = {
        {"length 0", false, 0},
        {"length 65537", false, 65537},
        {"length 2^31", false, 0x80000000u},
        {"length 2^32-1", false, 0xFFFFFFFFu},
        {"good frame, then length 0", true, 0},
        {"good frame, then length 65537", true, 65537},
    };
    // The server numbers its connections from 0 in the order they arrive. Each case connects once,
    // so this index names the connection whose closing is awaited.
    size_t connection = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connectTo(*channel_, *server_));
        std::string good = body(message(4001));
        std::string bytes = c.frameFirst ? FrameServer::lengthWord(good.size()) + good : "";
        // The filler gives a reader that ignored the bad length something to take for a body or
        // for the next length word, which would show up as a wrong or missing event.
        bytes += FrameServer::lengthWord(c.length) + std::string(16, 'z');
        ASSERT_TRUE(server_->sendRaw(bytes));
        // The bad length must not cost the frame before it: although both came in one write, the
        // good body is delivered first and the disconnect follows.
        if (c.frameFirst) {
            Event e = waitEvent(*channel_);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->type, TcpResponse::kData);
            EXPECT_EQ(e->data, good);
        }
        Event e = waitEvent(*channel_);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, TcpResponse::kDisconnected);
        EXPECT_EQ(e->data, "DISCONNECT_RES");
        EXPECT_TRUE(server_->waitForPeerClose(connection)) << "the client kept the socket open";
        EXPECT_FALSE(channel_->isConnect());
        // The silence is checked before the next send, because that send causes a kDisconnected
        // event of its own.
        auto later = eventsWithin(*channel_, 150ms);
        EXPECT_TRUE(later.empty()) << describe(later);

        std::string frame = frameOf(message(1001));
        channel_->send_data(frame);
        Event after = waitEvent(*channel_);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->type, TcpResponse::kDisconnected) << "a send after the drop";
        ++connection;
    }
}

// 65536 is the largest length accepted, one below the 65537 that closes the connection.
TEST_F(TcpChannelTest, LargestFrameArrivesWholeAsOneEvent) {
    ASSERT_TRUE(connectTo(*channel_, *server_));
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(65536, '\0');
    for (auto& b : bytes) {
        // At least a quarter of the bytes are expected to be zero, so code that handled the body
        // as a C string would cut it short. The body is not JSON either: the channel passes it on
        // unparsed.
        b = static_cast<char>(random() % 4 == 0 ? 0 : random());
    }
    ASSERT_TRUE(server_->sendRaw(FrameServer::lengthWord(65536) + bytes));
    Event e = waitEvent(*channel_);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->type, TcpResponse::kData);
    EXPECT_EQ(e->data.size(), 65536u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 64 KiB strings on a failure.
    EXPECT_TRUE(e->data == bytes) << "the body differs";
    auto later = eventsWithin(*channel_, 100ms);
    EXPECT_TRUE(later.empty()) << describe(later);
    EXPECT_TRUE(channel_->isConnect());
}

// TCP keeps the order of bytes but not the borders between writes, so the reader has to collect
// length words and bodies across reads and also take several frames out of one read.
TEST_F(TcpChannelTest, FramesComeOutWhateverTheSegments) {
    const std::vector<std::string> bodies = {
        body(message(4001, "first")), body(message(4002, "second")), body(message(4003, "third"))};
    std::string all;
    for (const auto& b : bodies) {
        all += FrameServer::lengthWord(b.size()) + b;
    }
    // Offset just past the first frame. With a first body of 30 bytes it is 34, the second length
    // word fills 34 to 37, and a cut at firstEnd + 1 leaves one byte of that word in the first
    // write.
    const size_t firstEnd = 4 + bodies[0].size();
    struct Case {
        const char* name;
        // Empty means that the first frame is sent one byte at a time instead.
        std::vector<std::string> chunks;
        size_t frames;  // how many of `bodies` the chunks carry
    };
    const std::vector<Case> cases = {
        {"one frame, one byte per write", {}, 1},
        {"two frames in one write", {all.substr(0, firstEnd + 4 + bodies[1].size())}, 2},
        {"three frames in one write", {all}, 3},
        {"split inside the first length word", {all.substr(0, 2), all.substr(2)}, 3},
        {"split after the length word", {all.substr(0, 4), all.substr(4)}, 3},
        {"split inside a body", {all.substr(0, 10), all.substr(10)}, 3},
        {"split inside the second length word",
         {all.substr(0, firstEnd + 1), all.substr(firstEnd + 1)},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // There is no disconnect between cases: the new connect closes the previous socket, and
        // the reader has to start again at a length word.
        ASSERT_TRUE(connectTo(*channel_, *server_));
        if (c.chunks.empty()) {
            ASSERT_TRUE(server_->sendByteByByte(all.substr(0, firstEnd), 1ms));
        } else {
            // The pause makes it likely that the reader sees each chunk in a read of its own;
            // without it, loopback could join them and hide the split.
            ASSERT_TRUE(server_->sendChunks(c.chunks, 20ms));
        }
        for (size_t i = 0; i < c.frames; ++i) {
            Event e = waitEvent(*channel_);
            ASSERT_TRUE(e) << "frame " << i;
            EXPECT_EQ(e->type, TcpResponse::kData);
            EXPECT_EQ(e->data, bodies[i]) << "frame " << i;
        }
        auto later = eventsWithin(*channel_, 50ms);
        EXPECT_TRUE(later.empty()) << describe(later);
    }
}

TEST_F(TcpChannelTest, ZeroBytesInABodyArrive) {
    ASSERT_TRUE(connectTo(*channel_, *server_));
    // A plain text holding the key byte: its scrambled body holds zero bytes.
    std::string text =
        std::string("pre") + static_cast<char>(key_) + static_cast<char>(key_) + "post";
    std::string json = body(message(4004, text));
    // Guards the premise: if the scrambled body held no zero byte, the rest would pass without
    // testing anything.
    ASSERT_NE(json.find('\0'), std::string::npos);
    // The length of 7 counts three zeros, the letters "raw" and a last zero. Without it the
    // constructor would stop at the first zero and make an empty string.
    std::string raw("\0\0\0raw\0", 7);
    ASSERT_TRUE(server_->sendRaw(FrameServer::lengthWord(json.size()) + json +
                                 FrameServer::lengthWord(raw.size()) + raw));

    Event e = waitEvent(*channel_);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->type, TcpResponse::kData);
    EXPECT_EQ(e->data, json);
    JPacket packet;
    ASSERT_EQ(packet.parse(e->data), 0);
    EXPECT_EQ(packet.tojson()["text"].asString(), text);

    Event second = waitEvent(*channel_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->data, raw);
}

// Once the peer has closed, a read returns 0 at once every time, so a reader that went on using
// the socket would turn without pause and could queue a disconnect on each turn.
TEST_F(TcpChannelTest, ServerEndingTheConnectionGivesOneDisconnectAndNoBusyLoop) {
    const std::pair<const char*, bool> cases[] = {{"orderly close", false}, {"reset", true}};
    for (const auto& [name, reset] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(connectTo(*channel_, *server_));
        // After an orderly close the client's read returns 0, after a reset it fails with an
        // error. Both have to end in the same single event.
        ASSERT_TRUE(reset ? server_->resetConnection() : server_->closeConnection());
        Event e = waitEvent(*channel_);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, TcpResponse::kDisconnected);
        EXPECT_FALSE(channel_->isConnect());

        // A reader that spun on the dead connection would burn the whole span.
        auto before = threadCpuTime(channel_->readerThread());
        auto later = eventsWithin(*channel_, 400ms);
        auto used = threadCpuTime(channel_->readerThread()) - before;
        EXPECT_TRUE(later.empty()) << "more than one event: " << describe(later);
        // The limit is 100 ms of CPU time within a wait of 400 ms. A spinning reader would come
        // near the full 400, an idle one near 0.
        EXPECT_LT(used.count(), 100000) << "the reader used " << used.count() << " us of CPU";
    }
}

// Each failed attempt writes one line to stderr, but the client gets one event, after the fourth.
TEST_F(TcpChannelTest, RefusedConnectGivesConnectErrorAfterFourAttempts) {
    FrameServer refusing(key_);
    ASSERT_TRUE(refusing.startRefusing());
    // Descriptor 2 is stderr. The capture has to be in place before connect(), as the attempts
    // begin on another thread right after it.
    StreamCapture err(2);
    channel_->set_host_port("127.0.0.1", refusing.port());
    channel_->connect();
    Event e = waitEvent(*channel_);
    err.restore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kConnectFailed);
    EXPECT_EQ(e->data, "CONNECT_ERROR_RES");
    EXPECT_EQ(err.count("Unable to connect 127.0.0.1 socket because of Connection refused\n"), 4u)
        << err.text();
    EXPECT_FALSE(channel_->isConnect());
    auto later = eventsWithin(*channel_, 50ms);
    EXPECT_TRUE(later.empty()) << describe(later);
}

// Here nothing refuses the connection, so each attempt has to be ended by the channel's own time
// limit.
TEST_F(TcpChannelTest, HostThatDoesNotAnswerGivesConnectErrorAfterFourTimedOutAttempts) {
    FrameServer silent(key_);
    ASSERT_TRUE(silent.startUnanswering());
    NetTimings t = fastTimings();
    // Four attempts of 100 ms each keep the wait for the event near 400 ms plus the pauses between
    // attempts.
    t.attemptLimit = 100ms;
    TcpChannel* channel = newChannel({}, t);
    StreamCapture err(2);
    channel->set_host_port("127.0.0.1", silent.port());
    channel->connect();
    Event e = waitEvent(*channel);
    err.restore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kConnectFailed);
    EXPECT_EQ(err.count("Unable to connect 127.0.0.1 socket because of Connection timed out\n"), 4u)
        << err.text();
}

// A host name cannot contain spaces or an exclamation mark, so the lookup fails and port 1 is not
// contacted.
TEST_F(TcpChannelTest, UnresolvableNameGivesConnectErrorAfterFourAttempts) {
    StreamCapture err(2);
    channel_->set_host_port("no such host!", 1);
    channel_->connect();
    Event e = waitEvent(*channel_);
    err.restore();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kConnectFailed);
    // Just the prefix is matched, because the reason after it depends on the resolver.
    EXPECT_EQ(err.count("gethostbyname: "), 4u) << err.text();
}

// A second connect() must not let the old server's frames pass for the new one's. The two variants
// differ in who empties the queue: the worker when it handles the request, or connect() itself
// before it returns.
TEST_F(TcpChannelTest, ConnectWhileConnectedClosesTheOldSocketAndDropsItsEvents) {
    const std::pair<const char*, bool> variants[] = {{"worker discards", false},
                                                     {"connect() empties first", true}};
    for (const auto& [name, clears] : variants) {
        SCOPED_TRACE(name);
        TcpChannel* channel = newChannel(TcpChannel::Traits{false, clears});
        FrameServer a(key_);
        FrameServer b(key_);
        ASSERT_TRUE(a.start());
        ASSERT_TRUE(b.start());
        ASSERT_TRUE(connectTo(*channel, a));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(a.sendFrame("{\"cmd\":4100}"));
        }
        // All three frames have to be queued before the reconnect; otherwise the test could pass
        // with nothing stale to drop.
        ASSERT_TRUE(waitUntil([&] { return channel->pendingEvents() == 3; }))
            << channel->pendingEvents() << " events pending";

        channel->set_host_port("127.0.0.1", b.port());
        channel->connect();
        if (!clears) {
            // Until the worker reaches the connect request a poller may still
            // take them; once it connects to the new server they are gone.
            // A client that empties the queue in connect() has none left at
            // once, so its very next event is event 0.
            ASSERT_TRUE(b.waitForConnections(1));
        }
        EXPECT_TRUE(a.waitForPeerClose(0)) << "the old socket stayed open";
        Event e = waitEvent(*channel);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, TcpResponse::kConnected) << "a stale event came first";
        ASSERT_TRUE(b.sendFrame("{\"cmd\":4200}"));
        Event data = waitEvent(*channel);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->type, TcpResponse::kData);
        EXPECT_EQ(plainOf(data->data), "{\"cmd\":4200}");
        auto later = eventsWithin(*channel, 100ms);
        EXPECT_TRUE(later.empty()) << describe(later);
        channel->disconnect(1);
    }
}

// Both requests are queued for the worker. The first opens a socket, and the second has to close
// it before opening its own.
TEST_F(TcpChannelTest, SecondConnectRequestClosesTheSocketItFinds) {
    channel_->set_host_port("127.0.0.1", server_->port());
    channel_->connect();
    channel_->connect();
    // No event is polled until the second connection exists. By then the first kConnected has been
    // discarded, which is why exactly one is found below.
    ASSERT_TRUE(server_->waitForConnections(2));
    EXPECT_TRUE(server_->waitForPeerClose(0)) << "the first socket leaked";
    auto events = eventsWithin(*channel_, 150ms);
    ASSERT_EQ(events.size(), 1u) << describe(events);
    EXPECT_EQ(events[0]->type, TcpResponse::kConnected);
    // Index 1 is the second connection, the one the channel still holds.
    ASSERT_TRUE(server_->sendFrame("{\"cmd\":4001}", 1));
    Event e = waitEvent(*channel_);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kData);
}

// With no socket to write to, the frame is dropped and reported as a disconnect, so the caller
// gets an answer to its send.
TEST_F(TcpChannelTest, SendBeforeAnyConnectGivesDisconnect) {
    std::string frame = frameOf(message(1001));
    channel_->send_data(frame);
    Event e = waitEvent(*channel_);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kDisconnected);
    EXPECT_EQ(e->data, "DISCONNECT_RES");
    EXPECT_EQ(channel_->get(), nullptr);
}

// The empty send leaves no trace: two sends give one kSent, and the server's bytes are exactly the
// second frame.
TEST_F(TcpChannelTest, EmptyFrameIsNotSent) {
    ASSERT_TRUE(connectTo(*channel_, *server_));
    std::string empty;
    channel_->send_data(empty);
    std::string frame = frameOf(message(1001));
    channel_->send_data(frame);
    Event e = waitEvent(*channel_);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, TcpResponse::kSent);
    ASSERT_TRUE(server_->waitForMessages(1));
    auto later = eventsWithin(*channel_, 50ms);
    EXPECT_TRUE(later.empty()) << describe(later);
    EXPECT_EQ(server_->received(0), frame);
}

TEST_F(TcpChannelTest, HoweverAConnectionEndsItLeavesNoDescriptorOpen) {
    // The fixture's server would hold descriptors of its own and could change the count, so it
    // goes before the first one is taken.
    server_.reset();
    struct Case {
        const char* what;
        std::function<void(TcpChannel&, FrameServer&)> end;
        bool reported;  // the client gets event 6
    };
    const std::vector<Case> cases = {
        {"disconnect(1)", [](TcpChannel& c, FrameServer&) { c.disconnect(1); }, false},
        {"disconnect(0)", [](TcpChannel& c, FrameServer&) { c.disconnect(0); }, false},
        {"the server closes", [](TcpChannel&, FrameServer& s) { s.closeConnection(); }, true},
        {"the server resets", [](TcpChannel&, FrameServer& s) { s.resetConnection(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = openDescriptors();
        {
            // Lives in the inner block so that its own sockets are closed before the descriptors
            // are counted again.
            FrameServer server(key_);
            ASSERT_TRUE(server.start());
            server.setEcho(true);
            ASSERT_TRUE(connectTo(*channel_, server));
            // Written at once, and by the worker behind a queued request.
            std::string frame = frameOf(message(1001));
            channel_->send_data(frame);
            channel_->put(new TcpRequest(TcpRequest::kSend, frame));
            std::multiset<int> types;
            for (int i = 0; i < 4; ++i) {
                Event e = waitEvent(*channel_);
                ASSERT_TRUE(e) << i;
                types.insert(e->type);
            }
            // Two sends and two echoes. The order between them is open because the events come
            // from different threads, so the types are compared as a multiset.
            ASSERT_EQ(types, (std::multiset<int>{TcpResponse::kSent, TcpResponse::kSent,
                                                 TcpResponse::kData, TcpResponse::kData}));
            c.end(*channel_, server);
            if (c.reported) {
                Event e = waitEvent(*channel_);
                ASSERT_TRUE(e);
                EXPECT_EQ(e->type, TcpResponse::kDisconnected);
            } else {
                // A disconnect from this side gives no event to wait for. disconnect(0) is also
                // just queued, so the server's view of the close is what shows that the worker has
                // reached it.
                EXPECT_TRUE(server.waitForPeerClose(0));
            }
        }
        // Polled, because the channel may close its descriptor on another thread shortly after the
        // event.
        EXPECT_TRUE(waitUntil([&] { return openDescriptors() == before; }))
            << openDescriptors() << " descriptors open, " << before << " before";
        channel_->disconnect(1);
    }
}

// Closing from this side is no news to the caller, so neither form reports it. disconnect(1)
// closes before it returns; disconnect(0) waits its turn behind the requests already queued.
TEST_F(TcpChannelTest, DisconnectGivesNoEvent) {
    const std::pair<const char*, int> cases[] = {{"disconnect(1): at once", 1},
                                                 {"disconnect(0): after the queued send", 0}};
    size_t connection = 0;
    for (const auto& [name, now] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(connectTo(*channel_, *server_));
        std::string frame = frameOf(message(1001));
        if (now == 0) {
            channel_->send_data(frame);
        }
        channel_->disconnect(now);
        if (now != 0) {
            EXPECT_FALSE(channel_->isConnect()) << "disconnect(1) closes on the calling thread";
        }
        EXPECT_TRUE(server_->waitForPeerClose(connection));
        auto events = eventsWithin(*channel_, 300ms);
        if (now == 0) {
            ASSERT_EQ(events.size(), 1u) << describe(events);
            EXPECT_EQ(events[0]->type, TcpResponse::kSent);
            // The server got the whole frame, so the close did not overtake the send queued before
            // it.
            EXPECT_EQ(server_->received(connection), frame) << "the queued send came first";
        } else {
            EXPECT_TRUE(events.empty()) << describe(events);
        }
        EXPECT_FALSE(channel_->isConnect());
        EXPECT_EQ(channel_->get(), nullptr);
        ++connection;
    }
}

// send_data may be called without waiting for kConnected: the frame stays behind the connect
// request and shares its outcome.
TEST_F(TcpChannelTest, RequestsQueuedRightAfterConnectUseTheNewConnection) {
    std::string login = frameOf(message(1001, "login"));
    channel_->set_host_port("127.0.0.1", server_->port());
    channel_->connect();
    channel_->send_data(login);
    Event first = waitEvent(*channel_);
    Event second = waitEvent(*channel_);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->type, TcpResponse::kConnected);
    EXPECT_EQ(second->type, TcpResponse::kSent);
    ASSERT_TRUE(server_->waitForMessages(1));
    EXPECT_EQ(server_->messages()[0].cmd, 1001);

    // The channel is still connected to the first server here. If the frame went out on that old
    // socket, the second event would be kSent; kDisconnected shows that it was held for the
    // connection that failed.
    FrameServer refusing(key_);
    ASSERT_TRUE(refusing.startRefusing());
    StreamCapture quiet(2);
    channel_->set_host_port("127.0.0.1", refusing.port());
    channel_->connect();
    channel_->send_data(login);
    first = waitEvent(*channel_);
    second = waitEvent(*channel_);
    quiet.restore();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->type, TcpResponse::kConnectFailed);
    EXPECT_EQ(second->type, TcpResponse::kDisconnected);
}

// Atomic because SIGPIPE is handled on the thread that did the write, which need not be the one
// that reads the count.
std::atomic<int> g_sigpipes{0};
void countSigpipe(int) {
    g_sigpipes.fetch_add(1);
}

TEST_F(TcpChannelTest, WriteToAPeerThatClosedGivesDisconnectNotSigpipe) {
    // The reader idles for long here, so the writer meets the dead peer first.
    NetTimings slowReader = fastTimings();
    slowReader.readerIdle = 3s;
    TcpChannel* channel = newChannel({}, slowReader);
    std::this_thread::sleep_for(50ms);  // the reader has begun its idle wait

    struct sigaction counting {};
    // The default action of SIGPIPE ends the process. Counting it instead turns such a signal into
    // a failed expectation.
    counting.sa_handler = countSigpipe;
    sigemptyset(&counting.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGPIPE, &counting, &previous), 0);
    g_sigpipes = 0;

    channel->set_host_port("127.0.0.1", server_->port());
    channel->connect();
    Event connected = waitEvent(*channel);
    ASSERT_TRUE(connected);
    ASSERT_EQ(connected->type, TcpResponse::kConnected);
    ASSERT_TRUE(server_->closeConnection(0));

    std::vector<int> types;
    std::string frame = frameOf(message(1001));
    // The first write after the peer's close can still succeed, since the kernel takes the bytes
    // and learns of the dead peer from its reply. The sends therefore repeat, up to 20 times,
    // until one is reported as kDisconnected, for example kSent and then kDisconnected.
    for (int i = 0; i < 20 && (types.empty() || types.back() != TcpResponse::kDisconnected); ++i) {
        channel->send_data(frame);
        Event e = waitEvent(*channel);
        ASSERT_TRUE(e);
        types.push_back(e->type);
        // Gives the peer's reset time to arrive, so that the next write meets it.
        std::this_thread::sleep_for(20ms);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    channel->disconnect(1);

    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), TcpResponse::kDisconnected);
    EXPECT_EQ(g_sigpipes.load(), 0) << "a write raised SIGPIPE";
    EXPECT_FALSE(channel->isConnect());
}

TEST_F(TcpChannelTest, WorkerLineNamesTheRequestNotItsData) {
    Json::Value v = message(1002, "loudspeaker");
    v["skey"] = "login-key-secret";
    std::string frame = frameOf(v);
    StreamCapture out(1);
    // Queued behind the connect, the frame is the worker's to write.
    channel_->set_host_port("127.0.0.1", server_->port());
    channel_->connect();
    channel_->send_data(frame);
    Event connected = waitEvent(*channel_);
    Event sent = waitEvent(*channel_);
    out.restore();
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->type, TcpResponse::kConnected);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type, TcpResponse::kSent);
    std::string text = out.text();
    // The 2 is the number of the request, not the frame's cmd, which is 1002. Apart from it the
    // line gives just the size.
    EXPECT_NE(text.find("requestThread cmd 2 bytes " + std::to_string(frame.size()) + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("login-key-secret"), std::string::npos);
    // The first 16 bytes of the scrambled body: the data must not appear in that form either.
    EXPECT_EQ(text.find(frame.substr(4, 16)), std::string::npos);
}

// When nothing is queued, send_data writes the frame itself instead of handing it to the worker.
// The worker prints a requestThread line for a request it handles, so the absence of that line
// shows which way the frames took.
TEST_F(TcpChannelTest, AFrameSentWhileTheWorkerIsIdleIsWrittenAtOnceAndInOrder) {
    ASSERT_TRUE(connectTo(*channel_, *server_));
    StreamCapture out(1);
    std::vector<std::string> frames;
    for (int i = 0; i < 20; ++i) {
        frames.push_back(frameOf(message(1002, "m" + std::to_string(i))));
        channel_->send_data(frames.back());
    }
    std::vector<int> events;
    while (events.size() < frames.size()) {
        Event e = waitEvent(*channel_);
        ASSERT_TRUE(e) << events.size() << " events";
        events.push_back(e->type);
    }
    out.restore();
    EXPECT_EQ(events, std::vector<int>(frames.size(), TcpResponse::kSent));
    EXPECT_EQ(out.text().find("requestThread"), std::string::npos)
        << "the worker wrote: " << out.text();
    ASSERT_TRUE(server_->waitForMessages(frames.size()));
    std::vector<std::string> texts;
    for (const FrameServer::Message& m : server_->messages()) {
        Json::Value value;
        // Each text is parsed back and its "text" compared in order of arrival, so a lost, doubled
        // or swapped frame shows.
        std::istringstream(m.text) >> value;
        texts.push_back(value["text"].asString());
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < frames.size(); ++i) {
        expected.push_back("m" + std::to_string(i));
    }
    EXPECT_EQ(texts, expected);
}

TEST_F(TcpChannelTest, FramesBeyondWhatTheSocketTakesAtOnceStillArriveWholeAndInOrder) {
    // Several megabytes sent without a pause fill the socket's buffer: the
    // rest of a frame and those after it wait for the worker.
    ASSERT_TRUE(connectTo(*channel_, *server_));
    StreamCapture out(1);
    // 120 frames of a little over 60000 bytes make about 7.2 MB, while each body stays below the
    // limit of 65536.
    constexpr int kFrames = 120;
    const std::string filler(60000, 'x');
    for (int i = 0; i < kFrames; ++i) {
        // The number in front makes each frame different, "0xxx" up to "119xxx", so a swap or a
        // mixed-up remainder can be told from the right order.
        std::string frame = frameOf(message(1002, std::to_string(i) + filler));
        channel_->send_data(frame);
    }
    int sent = 0;
    while (sent < kFrames) {
        Event e = waitEvent(*channel_);
        ASSERT_TRUE(e) << sent << " sent";
        // A frame still gives one kSent when part of it was written at once and the rest later.
        ASSERT_EQ(e->type, TcpResponse::kSent);
        ++sent;
    }
    out.restore();
    ASSERT_TRUE(server_->waitForMessages(kFrames));
    const std::vector<FrameServer::Message> got = server_->messages();
    ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        Json::Value value;
        std::istringstream(got[i].text) >> value;
        EXPECT_EQ(value["text"].asString(), std::to_string(i) + filler) << "frame " << i;
    }
}

}  // namespace
