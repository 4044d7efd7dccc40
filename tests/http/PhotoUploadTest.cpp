// The player's photo upload: the file's bytes as the body of an unsigned POST,
// and photoStatus from 0 to 3 (accepted) or 2 (anything else).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"

namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;
using apitest::agent;
using apitest::pump;
using testsupport::ApiServer;
using Reply = ApiServer::Reply;

using HttpPhotoUpload = apitest::ApiTest;

// Each call replaces the previous photo.jpg. The folder must already end with a separator, because
// the name is appended directly. Binary mode keeps line-feed bytes as they are on platforms that
// translate them, and the stream closes on return, so the bytes are written out before a caller
// uses the path.
std::string photoFile(const std::string& folder, const std::string& bytes) {
    const std::string path = folder + "photo.jpg";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return path;
}

// Changes only the status of a JSON reply, so a 500 can carry a body that would be accepted with a
// 200.
Reply withStatus(int status, const std::string& json) {
    Reply reply = Reply::json(json);
    reply.status = status;
    return reply;
}

// 40 rounds of 256 values make 10240 bytes, with NUL, CR and LF among them, so a body cut at the
// first zero byte or altered as text would not compare equal.
std::string everyByte() {
    std::string bytes;
    for (int round = 0; round < 40; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes += static_cast<char>(b);
        }
    }
    return bytes;
}

TEST_F(HttpPhotoUpload, TheFileGoesByteForByteWithTheUserIdAndLoginKey) {
    const std::string bytes = everyByte();
    const std::string path = photoFile(engine().writablePath(), bytes);
    agent()->setUidAndSkey(55, "key&55 +");
    // The key holds "&", a space and "+", which would split or change the query if they were sent
    // unescaped.
    agent()->photoStatus = 7;

    EXPECT_EQ(agent()->doPostImage(path), 0);
    // The status was 7 before the call, a value no outcome uses, so 0 here shows that the call
    // itself reset it.
    EXPECT_EQ(agent()->photoStatus, 0);
    EXPECT_EQ(eng::HttpClient::getInstance()->getTimeoutForConnect(), 30);
    ASSERT_TRUE(pump(engine(), [] { return agent()->photoStatus != 0; }));
    EXPECT_EQ(agent()->photoStatus, 3);

    ASSERT_EQ(server.requestCount(), 1u);
    ApiServer::Request seen = server.requests()[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/upload/api.php");
    // The exact list also shows that an upload carries neither "ver" nor "sign".
    EXPECT_EQ(seen.names(), (std::vector<std::string>{"action", "uid", "skey", "param"}));
    EXPECT_EQ(seen.value("action"), "ModifyImage");
    EXPECT_EQ(seen.value("uid"), "55");
    EXPECT_EQ(seen.value("skey"), "key&55 +");
    EXPECT_EQ(seen.value("param"), "null\n");
    EXPECT_EQ(seen.body, bytes);
}

TEST_F(HttpPhotoUpload, OnlyAParsedObjectWithRetZeroIsAccepted) {
    const std::string path = photoFile(engine().writablePath(), "jpeg");
    struct Case {
        const char* what;
        Reply reply;
        int status;
    };
    // Acceptance takes a good HTTP status, a body that parses to an object, and a "ret" of 0, all
    // together. A 500 with ret 0 therefore ends at 2, and so does a 200 whose object has no "ret".
    const std::vector<Case> cases = {
        {"ret 0", Reply::json(R"({"ret":0,"desc":""})"), 3},
        {"ret 1", Reply::json(R"({"ret":1,"desc":"too big"})"), 2},
        {"status 500 with ret 0", withStatus(500, R"({"ret":0})"), 2},
        {"an empty 200", Reply::empty(), 2},
        {"a broken 200", Reply::broken(), 2},
        {"a JSON array", Reply::json("[0]"), 2},
        {"an object without ret", Reply::json(R"({"desc":""})"), 2},
        {"a late ret 0", Reply::json(R"({"ret":0})").late(100ms), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.script("ModifyImage", {c.reply});
        ASSERT_EQ(agent()->doPostImage(path), 0);
        EXPECT_EQ(agent()->photoStatus, 0) << "each upload waits for its own answer";
        ASSERT_TRUE(pump(engine(), [] { return agent()->photoStatus != 0; }));
        EXPECT_EQ(agent()->photoStatus, c.status);
    }
}

TEST_F(HttpPhotoUpload, AFileThatCannotBeReadSendsNothing) {
    apitest::LogCapture log;
    // The folder exists, so a check for existence alone would not turn it away; it has to fail as
    // something that cannot be read as a file.
    fs::create_directories(engine().writablePath() + "a-folder");
    const std::vector<std::string> paths = {
        engine().writablePath() + "missing.jpg",
        engine().writablePath() + "a-folder",
    };
    for (const std::string& path : paths) {
        // Set again in each round, so the 2 expected below cannot be left over from the path
        // before.
        agent()->photoStatus = 7;
        EXPECT_EQ(agent()->doPostImage(path), -1) << path;
        EXPECT_EQ(agent()->photoStatus, 2) << path;
    }
    // Every request sent has had its completion once the client is gone.
    eng::HttpClient::destroyInstance();
    EXPECT_FALSE(log.hasLineWith("[photo]")) << log.all();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpPhotoUpload, AnAnswerWhoseTagIsNotPhotoIsIgnored) {
    const std::string path = photoFile(engine().writablePath(), "jpeg");
    apitest::LogCapture log;
    agent()->photoStatus = 7;
    ASSERT_EQ(agent()->sendHttpImagePost(server.uploadUrl() + "&uid=&skey=&param=null%0A",
                                         "picture", path, 30),
              0);
    // photoStatus is expected to stay as it is, so it cannot signal the end of this request; the
    // log line with the tag does.
    ASSERT_TRUE(pump(engine(), [&] { return log.hasLineWith("HttpClient: [picture]"); }))
        << log.all();
    ASSERT_EQ(server.requestCount(), 1u);
    // The server did answer 200, so the untouched 7 comes from the tag and not from a failed
    // transfer.
    EXPECT_EQ(server.requests()[0].answered, 200);
    EXPECT_EQ(agent()->photoStatus, 7);
}

}  // namespace
