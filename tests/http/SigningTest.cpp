// The signed URL as the server receives it: the query head, the parameter
// text, the flattened parameters and the signature, as exact strings.

#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"
#include "utils/Utils.h"

namespace {

using apitest::agent;
using apitest::slot;
using testsupport::ApiServer;

using HttpSigning = apitest::ApiTest;

TEST_F(HttpSigning, HeartBeatBeforeLoginSendsAnEmptyParameterSet) {
    agent()->doHeartBeat();
    EXPECT_EQ(slot(1009).status, 0) << "the slot waits from the call on";
    ASSERT_TRUE(answered(1009));
    EXPECT_EQ(slot(1009).status, 3);

    // The key closes the signed text but is not a member of the URL; client and server each have
    // to add it themselves.
    const std::string expected =
        "action=HeartBeat&ver=1.1.0&uid=&skey=&param={}&key=" + server.signKey();
    ApiServer::Request seen = only("HeartBeat");
    EXPECT_EQ(seen.signedText, expected);
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(expected));
    // The order differs from the signed text: in the URL "sign" comes before "param". An empty set
    // travels as "{}" with no line feed, although the slot's own requestText, checked below, is
    // "null\n".
    EXPECT_EQ(seen.target, "/api.php?action=HeartBeat&ver=1.1.0&uid=&skey=&sign=" +
                               ApiServer::md5Hex(expected) + "&param=%7B%7D");
    EXPECT_EQ(seen.answered, 200);
    EXPECT_EQ(slot(1009).requestText, "null\n");
    EXPECT_EQ(slot(1009).response["data"]["action"].asString(), "HeartBeat");
}

TEST_F(HttpSigning, FeedbackHiSendsItsCompactTextAndSignsItFlattened) {
    agent()->doFeedback("hi");
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 3);

    ApiServer::Request seen = only("Feedback");
    // The line feed comes from the jsoncpp writer. It is sent, as %0A, but does not appear in the
    // signed text.
    EXPECT_EQ(seen.value("param"), "{\"content\":\"hi\"}\n");
    EXPECT_NE(seen.target.find("&param=%7B%22content%22%3A%22hi%22%7D%0A"), std::string::npos)
        << seen.target;
    const std::string expected = signedText("Feedback", "content=hi&");
    EXPECT_EQ(seen.signedText, expected);
    // Pins the form the helper builds: the flattened members stand in braces, with the "&" after
    // the last one kept.
    EXPECT_NE(expected.find("&param={content=hi&}&key="), std::string::npos);
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(expected));
    EXPECT_EQ(slot(1007).requestText, "{\"content\":\"hi\"}\n");
}

TEST_F(HttpSigning, MembersAreSentInNameOrderAndSignedWithTheLastAmpersand) {
    // Set in the order b, a, as a caller might.
    HttpPacket& packet = slot(1007);
    // Calling sendHttp directly means doing an action method's preparation by hand: status back to
    // 0, old parameters dropped, then end() to turn params into requestText.
    packet.status = 0;
    packet.params = Json::Value();
    packet.params["b"] = 2;
    packet.params["a"] = "x";
    packet.end();
    // jsoncpp keeps object members sorted by name, so the order of assignment is lost here.
    EXPECT_EQ(packet.requestText, "{\"a\":\"x\",\"b\":2}\n");
    // The flattening parses its input again, so text written with b first still gives a first.
    EXPECT_EQ(Utils::getJsonStr("{\"b\":2,\"a\":\"x\"}"), "a=x&b=2&");

    // The tag is the slot's number as text, which is how the answer finds its way to slot 1007;
    // the action name only goes into the URL.
    agent()->sendHttp("Feedback", packet.requestText, "1007", 15);
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 3);
    ApiServer::Request seen = only("Feedback");
    EXPECT_EQ(seen.value("param"), "{\"a\":\"x\",\"b\":2}\n");
    EXPECT_EQ(seen.signedText, signedText("Feedback", "a=x&b=2&"));
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(signedText("Feedback", "a=x&b=2&")));
}

TEST_F(HttpSigning, ABooleanMemberIsSentButLeftOutOfTheSignature) {
    const std::string text = "{\"a\":\"x\",\"flag\":true,\"off\":false}\n";
    slot(1007).status = 0;  // as an action method does
    agent()->sendHttp("Feedback", text, "1007", 15);
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 3) << "the server checked the signature";

    ApiServer::Request seen = only("Feedback");
    EXPECT_EQ(seen.value("param"), text);
    // Both booleans are dropped, true as well as false, while the sent text above keeps them. The
    // server has to skip them too, or the signatures would differ.
    EXPECT_EQ(seen.signedText, signedText("Feedback", "a=x&"));
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(signedText("Feedback", "a=x&")));
}

TEST_F(HttpSigning, ALongTextIsCutInTheSignatureButSentWhole) {
    const std::string content(200, 'w');
    agent()->doFeedback(content.c_str());
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 3);

    ApiServer::Request seen = only("Feedback");
    EXPECT_EQ(seen.param()["content"].asString(), content) << "sent whole";
    // "content=" and the first 119 bytes of the text make the 127 bytes of the
    // piece; its "&" is cut off with the rest.
    const std::string expected = signedText("Feedback", "content=" + std::string(119, 'w'));
    // The cut affects only what is signed, so texts that differ only after their 119th byte have
    // the same flattened form.
    EXPECT_EQ(seen.signedText, expected);
    EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(expected));
}

TEST_F(HttpSigning, TheHeadCarriesTheUserIdAndLoginKeyOnceLoggedIn) {
    struct Case {
        bool loggedIn;
        std::string head;  // as sent, before "&sign="
        std::string uid, skey;
    };
    const std::vector<Case> cases = {
        {false, "/api.php?action=HeartBeat&ver=1.1.0&uid=&skey=", "", ""},
        {true, "/api.php?action=HeartBeat&ver=1.1.0&uid=10086&skey=k3y", "10086", "k3y"},
    };
    for (const Case& c : cases) {
        // Each case starts from init(), and the logged-out one runs first, so the other case's
        // user id and key cannot reach it.
        agent()->init();
        if (c.loggedIn) {
            agent()->setUidAndSkey(10086, "k3y");
        }
        const size_t before = server.requestCount();
        agent()->doHeartBeat();
        ASSERT_TRUE(answered(1009));
        EXPECT_EQ(slot(1009).status, 3);
        ASSERT_TRUE(server.waitForRequests(before + 1));
        ApiServer::Request seen = server.requests().back();
        // The 6 is the length of "&sign=". Including it in the comparison proves that the login
        // key ends where the head ends, with no further member before the signature.
        EXPECT_EQ(seen.target.substr(0, c.head.size() + 6), c.head + "&sign=") << seen.target;
        const std::string expected = signedText("HeartBeat", "", c.uid, c.skey);
        EXPECT_EQ(seen.signedText, expected);
        EXPECT_EQ(seen.value("sign"), ApiServer::md5Hex(expected));
    }
}

// A plain TEST, because both flattening functions are called directly on text and need neither the
// engine nor a running server.
TEST(HttpSigningFlatten, TypeRulesOrderAndTheCut) {
    struct Case {
        const char* what;
        std::string json;
        std::string flattened;
    };
    // "k=", 125 letters and "&" make 128 bytes, one over the limit, so the "&" is lost and the
    // next member follows at once: "k=...km=1&". With 124 letters the piece is exactly 127 bytes
    // and keeps it.
    const std::string k125(125, 'k');
    // Each member is flattened by its type. Integers count only within the signed 32-bit range, so
    // 2147483647 is kept and 2147483648 is dropped. An empty string still gives a piece, "e=&",
    // whereas input that is not an object gives an empty result instead of an error.
    const std::vector<Case> cases = {
        {"nothing", "{}", ""},
        {"names in ascending order, last & kept", R"({"b":2,"a":"x"})", "a=x&b=2&"},
        {"byte order: capitals and _ before small letters", R"({"b":1,"B":2,"_":3,"a1":4,"a":5})",
         "B=2&_=3&a=5&a1=4&b=1&"},
        {"booleans, null, arrays and objects left out",
         R"({"t":true,"f":false,"n":null,"arr":[1],"obj":{"k":1},"s":"v"})", "s=v&"},
        {"signed 32-bit integers at both ends", R"({"max":2147483647,"min":-2147483648})",
         "max=2147483647&min=-2147483648&"},
        {"larger integers left out", R"({"big":2147483648,"low":-2147483649,"u":4294967295})", ""},
        {"reals with six decimals", R"({"r":1.5,"w":2.0,"z":-0.25})",
         "r=1.500000&w=2.000000&z=-0.250000&"},
        {"a piece of exactly 127 bytes is whole", "{\"k\":\"" + std::string(124, 'v') + "\"}",
         "k=" + std::string(124, 'v') + "&"},
        {"a longer piece is cut to 127 bytes", "{\"k\":\"" + k125 + "\",\"m\":1}",
         "k=" + k125 + "m=1&"},
        {"an empty text", R"({"e":""})", "e=&"},
        {"not an object", "[1,2]", ""},
        {"not JSON", "garbage", ""},
    };
    for (const Case& c : cases) {
        // Client and server have separate implementations that must agree in every case; a change
        // to one alone would make valid requests fail the signature check.
        EXPECT_EQ(Utils::getJsonStr(c.json), c.flattened) << c.what;
        // The test server reads the same text the same way.
        EXPECT_EQ(ApiServer::flatten(c.json), c.flattened) << c.what << " (test server)";
    }
}

}  // namespace
