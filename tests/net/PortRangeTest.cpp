// A port from a server answer outside 1..65535 is refused, not wrapped to the
// port it would land on in 16 bits.

#include <gtest/gtest.h>

#include <vector>

#include "tests/net/NetTestHelpers.h"

namespace {

using namespace nettest;

TEST(PortRangeTest, APortOutsideTheRangeFailsTheConnectWithoutReachingAnyServer) {
    FrameServer server(useBuildSettings());
    ASSERT_TRUE(server.start());
    const int port = server.port();
    TcpChannel* channel = newChannel();
    struct Case {
        int port;
        int event;
    };
    // Each wrong one names the server's port modulo 65536.
    const std::vector<Case> cases = {
        {port + 65536, TcpResponse::kConnectFailed},
        {port - 65536, TcpResponse::kConnectFailed},
        {port + 4 * 65536, TcpResponse::kConnectFailed},
        {0, TcpResponse::kConnectFailed},
        {-1, TcpResponse::kConnectFailed},
        {port, TcpResponse::kConnected},
    };
    size_t connections = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        channel->set_host_port("127.0.0.1", c.port);
        channel->connect();
        Event e = waitEvent(*channel);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type, c.event);
        if (c.event == TcpResponse::kConnected) {
            ++connections;
            EXPECT_TRUE(server.waitForConnections(connections));
        }
        EXPECT_EQ(server.connectionCount(), connections);
    }
    channel->disconnect(1);
}

}  // namespace
