// Player text with characters that mean something in a URL arrives at the
// server exactly as typed, in the member it was typed into, with a valid
// signature; and comes back in the answer unchanged.

#include <cctype>
#include <string>
#include <vector>

#include "tests/http/ApiTestSupport.h"

namespace {

using apitest::agent;
using apitest::slot;
using testsupport::ApiServer;

using HttpReservedCharacters = apitest::ApiTest;

// Besides plain separators the list has text that already looks escaped, which must not be decoded
// twice, text that would add members of its own if sent raw, control characters, multi-byte UTF-8
// and the empty string.
const std::vector<std::string>& playerTexts() {
    static const std::vector<std::string> texts = {
        "a&b",
        "a&action=Login&sign=0",
        "#hash and the rest",
        "1+1=2",
        "100%",
        "%7B%22not%22%3A1%7D",
        "two words",
        "line\nfeed",
        "all of them: & # + % = ? / \\ \" ' \n\r\t end",
        "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c",  // 你好，世界
        "",
    };
    return texts;
}

// Only unreserved characters and %XX escapes.
bool encodedOnly(const std::string& value) {
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // The ranges are spelt out in ASCII, so the result does not depend on the locale.
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            continue;
        }
        // An escape needs two more characters. For "%4" at i = 0, i + 2 is 2 and equals the size,
        // so it is refused; "%41" has size 3 and passes. The casts matter because isxdigit is
        // undefined for negative char values.
        if (c != '%' || i + 2 >= value.size() ||
            !std::isxdigit(static_cast<unsigned char>(value[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            return false;
        }
        i += 2;
    }
    return true;
}

// The raw query members as sent, split without decoding.
std::vector<std::string> rawValues(const std::string& target) {
    std::vector<std::string> values;
    // Without a "?" find gives npos, npos + 1 wraps to 0, and the whole target is taken as the
    // query.
    const std::string query = target.substr(target.find('?') + 1);
    size_t begin = 0;
    // The "<=" keeps an empty last member: for "a=1&" begin becomes 4, equal to the size, and one
    // more empty piece is stored before begin moves to 5 and ends the loop.
    while (begin <= query.size()) {
        size_t end = query.find('&', begin);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string piece = query.substr(begin, end - begin);
        // Only the first "=" splits, so a raw "=" inside a value stays in it and fails
        // encodedOnly. A piece with no "=" is kept whole.
        values.push_back(piece.substr(piece.find('=') + 1));
        begin = end + 1;
    }
    return values;
}

TEST_F(HttpReservedCharacters, FeedbackTextArrivesIntactInItsOwnMember) {
    for (const std::string& text : playerTexts()) {
        SCOPED_TRACE("text \"" + text + "\"");
        const size_t before = server.requestCount();
        agent()->doFeedback(text.c_str());
        ASSERT_TRUE(answered(1007));
        EXPECT_EQ(slot(1007).status, 3);
        // The server is shared by all rounds, so its count keeps growing; waiting for before + 1
        // makes sure back() is this round's request and not the last one's.
        ASSERT_TRUE(server.waitForRequests(before + 1));
        ApiServer::Request seen = server.requests().back();
        EXPECT_EQ(seen.names(),
                  (std::vector<std::string>{"action", "ver", "uid", "skey", "sign", "param"}))
            << seen.target;
        EXPECT_TRUE(seen.signatureOk) << seen.signedText;
        EXPECT_EQ(seen.param()["content"].asString(), text);
        for (const std::string& raw : rawValues(seen.target)) {
            EXPECT_TRUE(encodedOnly(raw)) << raw;
        }
        // The server's default answer carries the parameters back, which tests the return path
        // with the same text.
        EXPECT_EQ(slot(1007).response["data"]["param"]["content"].asString(), text);
    }
}

TEST_F(HttpReservedCharacters, EveryTextParameterAndTheLoginKeyKeepTheirValues) {
    const std::string name = "Bob & Alice #1";
    const std::string ps = "50% off + free\nshipping";
    const std::string skey = "k+y/=&#% z";
    agent()->setUidAndSkey(42, skey);
    agent()->doModifyInfo(name.c_str(), 1, ps.c_str());
    ASSERT_TRUE(answered(1016));
    EXPECT_EQ(slot(1016).status, 3);

    ApiServer::Request seen = only("ModifyInfo");
    EXPECT_TRUE(seen.signatureOk) << seen.signedText;
    EXPECT_EQ(seen.value("uid"), "42");
    EXPECT_EQ(seen.value("skey"), skey);
    const Json::Value params = seen.param();
    EXPECT_EQ(params["name"].asString(), name);
    EXPECT_EQ(params["ps"].asString(), ps);
    EXPECT_EQ(params["sex"].asInt(), 1);
    // The signature covers the unescaped values in name order, so the "&" within the name stands
    // in the signed text just like the separators.
    EXPECT_EQ(seen.signedText,
              signedText("ModifyInfo", "name=" + name + "&ps=" + ps + "&sex=1&", "42", skey));
}

TEST_F(HttpReservedCharacters, BrokenUtf8IsSentRepairedAndSignedAsSent) {
    // A lone continuation byte before a letter: written unchecked, jsoncpp
    // would turn the pair into another character (U+07AD).
    agent()->doFeedback("a\x9em \xED\xA0\x80!");
    ASSERT_TRUE(answered(1007));
    EXPECT_EQ(slot(1007).status, 3);
    ApiServer::Request seen = only("Feedback");
    EXPECT_TRUE(seen.signatureOk) << seen.signedText;
    const std::string fffd = "\xEF\xBF\xBD";
    // The lone byte 0x9E becomes one U+FFFD. ED A0 80 would encode a surrogate, which UTF-8
    // forbids, and each of its three bytes is replaced separately. The letters, the space and the
    // "!" stay.
    EXPECT_EQ(seen.param()["content"].asString(), "a" + fffd + "m " + fffd + fffd + fffd + "!");
}

}  // namespace
