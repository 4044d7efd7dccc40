/*
 * Runs Network's connect functions against local servers on the loopback address and checks the
 * descriptor they return, the errno they leave and the text they write to standard error. A test
 * that connects first starts a FrameServer in the mode it needs: accepting, refusing or not
 * answering. Where standard error is captured, the capture ends before the checks, so that their
 * own messages reach the real output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "net/Network.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using namespace nettest;

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override { key_ = useBuildSettings(); }
    unsigned char key_ = 0;
};

TEST_F(NetworkTest, EveryFormConnectsByAddressAndByName) {
    FrameServer server(key_);
    ASSERT_TRUE(server.start());
    using Connect = int (*)(const char*, int);
    // Lambdas without captures convert to plain function pointers, so overloads with different
    // parameter lists fit one table.
    const std::pair<const char*, Connect> forms[] = {
        {"retries", [](const char* h, int p) { return Network::tcp_connect(h, p, 3, 3); }},
        {"one attempt", [](const char* h, int p) { return Network::tcp_connect(h, p, 3); }},
        {"no limit", [](const char* h, int p) { return Network::tcp_connect(h, p, 0); }},
        {"blocking", [](const char* h, int p) { return Network::tcp_connect(h, p); }},
        {"milliseconds",
         [](const char* h, int p) { return Network::tcp_connect(h, p, 500ms, 0, 10ms); }},
    };
    size_t connections = 0;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        for (const auto& [name, connect] : forms) {
            SCOPED_TRACE(std::string(name) + " to " + host);
            int fd = connect(host, server.port());
            ASSERT_GE(fd, 0) << std::strerror(errno);
            // One server serves the whole test, so the expected count runs on across both hosts: 2
            // hosts times 5 forms ends at 10.
            ++connections;
            EXPECT_TRUE(server.waitForConnections(connections));
            // Handed over in blocking mode, usable at once.
            std::string frame = FrameServer::frame("{\"cmd\":1}", key_);
            // MSG_NOSIGNAL turns a send on a closed connection into an error result; without it
            // SIGPIPE would end the whole test program.
            EXPECT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL),
                      static_cast<ssize_t>(frame.size()));
            EXPECT_TRUE(server.waitForMessages(connections));
            ::close(fd);
        }
    }
}

TEST_F(NetworkTest, RefusedAttemptsFailWithTheirReason) {
    FrameServer refusing(key_);
    ASSERT_TRUE(refusing.startRefusing());
    // Retries come on top of the first attempt, so 2 retries make 3 attempts, and each attempt
    // writes its own line to count.
    const std::pair<int, size_t> cases[] = {{0, 1}, {2, 3}};  // retries, attempts
    for (const auto& [retries, attempts] : cases) {
        SCOPED_TRACE("retries " + std::to_string(retries));
        StreamCapture err(2);
        errno = 0;
        int fd = Network::tcp_connect("127.0.0.1", refusing.port(), 500ms, retries, 10ms);
        // Copied at once, since restoring the stream makes calls that may change errno.
        int error = errno;
        err.restore();
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, ECONNREFUSED);
        EXPECT_EQ(err.count("Unable to connect 127.0.0.1 socket because of Connection refused\n"),
                  attempts)
            << err.text();
    }
}

TEST_F(NetworkTest, AttemptToAHostThatDoesNotAnswerEndsAtItsTimeLimit) {
    FrameServer silent(key_);
    ASSERT_TRUE(silent.startUnanswering());
    StreamCapture err(2);
    int fd = Network::tcp_connect("127.0.0.1", silent.port(), 200ms);
    int error = errno;
    err.restore();
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, ETIMEDOUT);
    EXPECT_EQ(err.count("Unable to connect 127.0.0.1 socket because of Connection timed out\n"), 1u)
        << err.text();
}

TEST_F(NetworkTest, ConnectNonbClosesTheSocketItCouldNotConnect) {
    FrameServer refusing(key_);
    ASSERT_TRUE(refusing.startRefusing());
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(refusing.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect_nonb closes the descriptor it was given, so this test must not close it
    // again.
    EXPECT_EQ(Network::connect_nonb(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr, 1), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    errno = 0;
    // F_GETFD changes nothing and fails with EBADF when the number is no longer an open
    // descriptor.
    EXPECT_EQ(::fcntl(sock, F_GETFD), -1) << "the socket was left open";
    EXPECT_EQ(errno, EBADF);
}

TEST_F(NetworkTest, UnresolvableNameFailsWithTheResolverMessage) {
    StreamCapture err(2);
    int fd = Network::tcp_connect("no such host!", 80, 1);
    err.restore();
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(err.count("gethostbyname: "), 1u) << err.text();
    // The lookup fails before there is an address to try, so no connect attempt is reported.
    EXPECT_EQ(err.count("Unable to connect"), 0u) << err.text();
}

}  // namespace
