// The connect time-out each request sets on the engine's client before it is
// sent, and what reaches the log: tags and outcomes, never a URL, a body, a
// password or a login key.

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"
#include "tests/support/servers/LoopbackPort.h"

namespace {

using apitest::agent;
using apitest::pump;
using apitest::slot;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;

using HttpTimeouts = apitest::ApiTest;
using HttpLog = apitest::ApiTest;

TEST_F(HttpTimeouts, UpdateWaitsThirtySecondsToConnectAndEveryOtherRequestFifteen) {
    const std::string photo = engine().writablePath() + "photo.jpg";
    {
        std::ofstream out(photo, std::ios::binary);
        out << "jpeg";
    }
    // The code picture is requested from a port that refuses connections; the outcome does not
    // matter, since only the time-out set before sending is checked.
    testsupport::LoopbackPort refusing(testsupport::LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    const std::string codeUrl = refusing.url("/code.png");
    struct Case {
        const char* what;
        std::function<void()> send;
        int connectTimeout;
    };
    HttpAgent* a = agent();
    // Alternating, so that each value is seen to be set before its own send.
    const std::vector<Case> cases = {
        {"Update", [a] { a->doUpdate(); }, 30},
        {"HeartBeat", [a] { a->doHeartBeat(); }, 15},
        {"Update again", [a] { a->doUpdate(); }, 30},
        {"Feedback", [a] { a->doFeedback("x"); }, 15},
        {"photo upload", [a, photo] { a->doPostImage(photo); }, 30},
        {"avatar download", [a] { a->doGetImageByUri(0, 5, "avatar/5.png"); }, 15},
        {"code picture", [a, codeUrl] { a->doGetImageByUrl(1, 0, codeUrl); }, 15},
    };
    eng::HttpClient* client = eng::HttpClient::getInstance();
    // Read before the first send, as the value that no request may change.
    const int total = client->getTimeoutForRead();
    for (const Case& c : cases) {
        c.send();
        // Read straight after the send and without waiting for an answer, since the next send sets
        // the value again.
        EXPECT_EQ(client->getTimeoutForConnect(), c.connectTimeout) << c.what;
        EXPECT_EQ(client->getTimeoutForRead(), total) << c.what << ": the total is left alone";
    }
}

TEST_F(HttpLog, NoUrlBodyPasswordOrLoginKeyIsLogged) {
    const std::string password = "pw-Secret-123";
    const std::string loginKey = "skey-Secret-456";
    const std::string feedback = "feedback-Body-789";
    // Created before the first request, so the lines of every request below are captured.
    apitest::LogCapture log;

    agent()->setUidAndSkey(4321, loginKey);
    agent()->doLogin("user-x", password.c_str());
    ASSERT_TRUE(answered(1010));
    // The requests are chosen to end differently, as each outcome may log its own line: an
    // ordinary answer, a broken body, a 500, a download with the key in its URL, and a refused
    // connection.
    server.script("Feedback", {Reply::broken()});
    agent()->doFeedback(feedback.c_str());
    ASSERT_TRUE(answered(1007));
    server.script("HeartBeat", {Reply::withStatus(500)});
    agent()->doHeartBeat();
    ASSERT_TRUE(answered(1009));
    agent()->sendHttp2(server.imageUrl() + "/none?skey=" + loginKey, "1070", 15);
    // This request is awaited through its log line, which carries the tag in brackets.
    ASSERT_TRUE(pump(engine(), [&] { return log.hasLineWith("HttpClient: [1070]"); }));
    testsupport::LoopbackPort refusing(testsupport::LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    agent()->setUrl(refusing.url("/api.php?"));
    agent()->doLogin("user-x", password.c_str());
    ASSERT_TRUE(answered(1010));
    // 1 is the status of a request that got no connection, as distinct from the 3 of an accepted
    // answer.
    EXPECT_EQ(slot(1010).status, 1);

    // Fragments of the URLs are listed beside the real secrets, so a logged address is caught even
    // without its query. Every entry must have text: an empty string is found at position 0 of any
    // line and would fail the test.
    const std::vector<std::string> secrets = {
        password,  loginKey, feedback,    server.signKey(), slot(1010).params["sign"].asString(),
        "api.php", "/none",  "127.0.0.1", "http:"};
    // With no lines captured the loops below would pass without having compared anything.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(log.hasLineWith("[1010]")) << "the log names the request by its tag";
    for (const std::string& line : log.lines()) {
        for (const std::string& secret : secrets) {
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in [" << line << "]";
        }
    }
}

}  // namespace
