// What bounds an answer: the size of its body, and the total time-out, which
// runs only once the request has a connection to its host.

#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"

namespace {

using namespace std::chrono_literals;

using apitest::agent;
using apitest::pump;
using apitest::slot;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;

using HttpAnswerLimits = apitest::ApiTest;

// A JSON object text of exactly `size` bytes.
std::string objectOfSize(size_t size) {
    const std::string head = R"({"ret":0,"pad":")";
    const std::string tail = R"("})";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(HttpAnswerLimits, ABodyPastTheLimitEndsTheTransferAsAFailure) {
    const size_t limit = eng::HttpClient::kMaxResponseBytes;
    struct Case {
        const char* what;
        size_t size;
        int status;
    };
    const std::vector<Case> cases = {
        {"as large as the limit", limit, 3},
        {"one byte more", limit + 1, 1},
        {"far more", 3 * limit, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.script("HeartBeat", {Reply::json(objectOfSize(c.size))});
        apitest::LogCapture log;
        agent()->doHeartBeat();
        ASSERT_TRUE(answered(1009, 20s));
        EXPECT_EQ(slot(1009).status, c.status);
        EXPECT_EQ(log.hasLineWith("HttpClient: [1009] failed, answer too large"), c.status == 1)
            << log.all();
    }
}

TEST_F(HttpAnswerLimits, ARequestWaitingForAConnectionHasItsWholeTimeOutOnceSent) {
    // Six downloads take every connection to the server and get no answer;
    // they give up after three seconds.
    eng::HttpClient* client = eng::HttpClient::getInstance();
    server.picture("held.png", Reply::bytes("\x89PNG\r\n\x1A\n").heldBack());
    client->setTimeoutForRead(3);
    for (int i = 0; i < 6; ++i) {
        agent()->doGetImageByUrl(i, 0, server.imageUrl() + "/held.png");
    }
    ASSERT_TRUE(server.waitForArrivals(6));

    // One second for this one, which waits for them longer than that.
    server.script("HeartBeat", {Reply::json(R"({"ret":0})")});
    client->setTimeoutForRead(1);
    agent()->doHeartBeat();
    ASSERT_TRUE(answered(1009, 15s));
    EXPECT_EQ(slot(1009).status, 3);
    EXPECT_EQ(server.requestsFor("HeartBeat").size(), 1u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(agent()->imagePackets[i].status, 1) << "download " << i;
    }
    server.release();
}

}  // namespace
