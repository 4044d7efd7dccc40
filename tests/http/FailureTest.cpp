// What ends a wait with status 1, what ends it with status 3, and the
// completions the agent ignores because their tag names no slot.

#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"
#include "tests/support/servers/LoopbackPort.h"

namespace {

using namespace std::chrono_literals;

using apitest::agent;
using apitest::pump;
using apitest::slot;
using testsupport::ApiServer;
using testsupport::LoopbackPort;
using Reply = ApiServer::Reply;

using HttpFailures = apitest::ApiTest;

// Status 3 means only that a JSON object arrived. A refusal with ret 505 therefore counts as
// answered, and the screens must read `ret` themselves.
TEST_F(HttpFailures, AnswersThatAreNotAParsedObjectEndInStatusOne) {
    struct Case {
        const char* what;
        Reply reply;
        int status;
    };
    // The refusal has to stay the last row, because the checks after the loop read what it left in
    // slot 1009.
    const std::vector<Case> cases = {
        {"status 500", Reply::withStatus(500), 1},
        {"status 404", Reply::withStatus(404), 1},
        {"an empty 200", Reply::empty(), 1},
        {"a broken 200", Reply::broken(), 1},
        {"a JSON array", Reply::json("[1,2]"), 1},
        {"a JSON text", Reply::json("\"ok\""), 1},
        {"JSON null", Reply::json("null"), 1},
        {"an object sent unscrambled", Reply::bytes(R"({"ret":0})"), 1},
        {"a late object", Reply::json(R"({"ret":0,"data":{"n":1}})").late(200ms), 3},
        {"a refusal", Reply::json(R"({"ret":505,"desc":"logged in elsewhere"})"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The script is replaced for every case, and the request sets the slot back to 0, so that
        // the wait does not end on the previous status.
        server.script("HeartBeat", {c.reply});
        agent()->doHeartBeat();
        ASSERT_TRUE(answered(1009));
        EXPECT_EQ(slot(1009).status, c.status);
        if (c.status == 1) {
            continue;
        }
        EXPECT_TRUE(slot(1009).response.isObject());
    }
    // The refusal as the screens read it.
    EXPECT_EQ(slot(1009).response["ret"].asInt(), 505);
    EXPECT_EQ(slot(1009).response["desc"].asString(), "logged in elsewhere");
}

TEST_F(HttpFailures, ABodyThatIsNotAnObjectLeavesNoAnswerToRead) {
    server.script("Feedback", {Reply::broken()});
    agent()->doFeedback("x");
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 1);
    // The unscrambled text is kept in responseText even though it does not parse, while `response`
    // stays null, so no half-read members can be used.
    EXPECT_TRUE(slot(1007).response.isNull());
    EXPECT_EQ(slot(1007).responseText, R"({"ret":0,"desc":"cut off)");
}

TEST_F(HttpFailures, ARefusedConnectionEndsInStatusOne) {
    LoopbackPort refusing(LoopbackPort::Mode::Refusing);
    ASSERT_TRUE(refusing.ready());
    agent()->setUrl(refusing.url("/api.php?"));
    agent()->doVenueList();
    ASSERT_TRUE(answered(1024));
    EXPECT_EQ(slot(1024).status, 1);
}

TEST_F(HttpFailures, AWrongSigningKeyIsRefusedByTheServer) {
    // Only the model's key changes. The server still checks with the key from the settings file,
    // so the two signatures differ; the next SetUp restores the model.
    KazModel::getInstance()->signKey = "00000000000000000000000000000000";
    agent()->doHeartBeat();
    ASSERT_TRUE(answered(1009));
    EXPECT_EQ(slot(1009).status, 1);
    ApiServer::Request seen = only("HeartBeat");
    EXPECT_FALSE(seen.signatureOk);
    EXPECT_EQ(seen.answered, 403);
}

TEST_F(HttpFailures, ACompletionWhoseTagNamesNoSlotIsIgnored) {
    // A valid scrambled answer, so that a completion that reached a slot
    // would set it to 3.
    server.picture("answer", Reply::json(R"({"ret":0,"data":{"who":"stray"}})"));
    const std::string url = server.imageUrl() + "/answer";
    struct Case {
        std::string tag;
        bool lands;  // 1009 is the control: the same answer does reach its slot
    };
    // 999, 1070 and 2000 are numbers outside the packet slots. "1009x", "+1009" and " 1009" would
    // all become 1009 in a lenient number conversion, so they prove that the whole tag must be
    // plain digits.
    const std::vector<Case> cases = {
        {"999", false},   {"1070", false},  {"2000", false},  {"abc", false}, {"", false},
        {"1009x", false}, {"+1009", false}, {" 1009", false}, {"1009", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tag \"" + c.tag + "\"");
        for (HttpPacket& packet : agent()->packets) {
            // 9 is a status that no completion in these tests sets, so any slot that was written
            // to stands out.
            packet.status = 9;
            packet.response = Json::Value();
        }
        apitest::LogCapture log;
        agent()->sendHttp2(url, c.tag, 15);
        // An ignored completion leaves no mark in a slot, so the log line is the only sign that it
        // has run.
        ASSERT_TRUE(pump(engine(), [&] { return log.hasLineWith("HttpClient: [" + c.tag + "]"); }))
            << log.all();
        // All slots are checked, even for the control, which must change slot 1009 and no other.
        for (int id = HttpAgent::kFirstAction;
             id < HttpAgent::kFirstAction + HttpAgent::kPacketCount; ++id) {
            if (c.lands && id == 1009) {
                EXPECT_EQ(slot(id).status, 3);
                EXPECT_EQ(slot(id).response["data"]["who"].asString(), "stray");
            } else {
                EXPECT_EQ(slot(id).status, 9) << "slot " << id;
            }
        }
    }
    // The agent is a single instance that outlives the test, so the marker status is cleared from
    // its packets.
    for (HttpPacket& packet : agent()->packets) {
        packet = HttpPacket();
    }
}

}  // namespace
