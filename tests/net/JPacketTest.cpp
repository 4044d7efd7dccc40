/*
 * Checks the way of a message to its frame and back. A test fills tojson(), and end() turns it
 * into a four-byte length word and the scrambled styled text, which tostring() and len then give.
 * For the way back, parse() takes the body without its length word, unscrambles it in place and
 * fills tojson(), from which sefe_check() reads the command. Expected frames are built by
 * FrameServer, so the packet is not compared with its own work.
 */
#include <gtest/gtest.h>

#include "net/JPacket.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/servers/FrameServer.h"

namespace {

using nettest::LogCapture;
using testsupport::FrameServer;

class JPacketTest : public ::testing::Test {
protected:
    // Loads the settings before a packet is built and keeps the key byte, because the expected
    // frames must be scrambled with the same key.
    void SetUp() override { key_ = nettest::useBuildSettings(); }
    unsigned char key_ = 0;
};

uint32_t lengthOf(const std::string& frame) {
    const auto* p = reinterpret_cast<const unsigned char*>(frame.data());
    // Reading through unsigned char keeps a byte such as 0xFF from turning into -1 and spilling
    // into the higher bits. The last byte is widened first, since shifting 0x80 or more by 24 does
    // not fit an int. The bytes 0, 0, 1, 0 give 65536.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A message whose styled text is exactly `size` bytes long.
Json::Value messageOfStyledSize(size_t size, const std::string& skey = "") {
    Json::Value v;
    v["cmd"] = 1002;
    if (!skey.empty()) {
        v["skey"] = skey;
    }
    v["text"] = "";
    // The base is measured with the text member already present, so its name, quotes and
    // separators are counted. Each x then adds exactly one byte, as it needs no escaping. The size
    // asked for must not be below the base, or the subtraction would wrap around.
    size_t base = v.toStyledString().size();
    v["text"] = std::string(size - base, 'x');
    return v;
}

// The styled text is written out by hand, so a change in jsoncpp's layout would show here. It is
// 34 bytes long, which makes the frame 38 bytes and its first byte 0x22.
TEST_F(JPacketTest, FrameIsLengthWordThenScrambledStyledText) {
    JPacket packet;
    packet.tojson()["cmd"] = 1002;
    packet.tojson()["text"] = "hi";
    ASSERT_EQ(packet.end(), 0);

    // jsoncpp's styled form: tab-indented, one member per line, final line feed.
    const std::string styled = "{\n\t\"cmd\" : 1002,\n\t\"text\" : \"hi\"\n}\n";
    const std::string& frame = packet.tostring();
    ASSERT_EQ(frame.size(), 4 + styled.size());
    EXPECT_EQ(packet.len, styled.size());
    EXPECT_EQ(lengthOf(frame), styled.size());
    EXPECT_EQ(static_cast<unsigned char>(frame[0]), styled.size() & 0xFF)
        << "least significant first";
    EXPECT_EQ(frame.substr(0, 4), FrameServer::lengthWord(static_cast<uint32_t>(styled.size())));
    EXPECT_EQ(frame.substr(4), FrameServer::scramble(styled, key_));
    EXPECT_EQ(frame, FrameServer::frame(styled, key_));
}

// Calling end() on a message that was never filled is not an error. It frames the four letters of
// null and a line feed, hence the length of 5.
TEST_F(JPacketTest, NeverFilledMessageIsNullAndALineFeed) {
    JPacket packet;
    EXPECT_EQ(packet.len, 0u);
    EXPECT_TRUE(packet.tostring().empty());
    EXPECT_TRUE(packet.tojson().isNull());
    ASSERT_EQ(packet.end(), 0);
    EXPECT_EQ(packet.len, 5u);
    EXPECT_EQ(packet.tostring(), FrameServer::frame("null\n", key_));
}

TEST_F(JPacketTest, EndRebuildsFromScratch) {
    JPacket packet;
    packet.tojson()["cmd"] = 1001;
    packet.end();
    // This has to be a copy: a reference to the packet's own text would change with the next end()
    // and match it whatever happened.
    std::string first = packet.tostring();
    packet.end();
    EXPECT_EQ(packet.tostring(), first) << "a second end() must not append a second frame";

    packet.tojson()["cmd"] = 1003;
    packet.end();
    EXPECT_EQ(packet.tostring(), FrameServer::frame(packet.tojson().toStyledString(), key_));
    EXPECT_NE(packet.tostring(), first);
}

// A text byte equal to the key scrambles to zero, so a body must be handled by its length and not
// as a zero-terminated string. The find() below makes sure that such a byte really occurs.
TEST_F(JPacketTest, KeyByteInTheTextGivesAZeroByteThatParsesBack) {
    const std::string text = std::string("a") + static_cast<char>(key_) + "b";
    JPacket out;
    out.tojson()["cmd"] = 1002;
    out.tojson()["text"] = text;
    ASSERT_EQ(out.end(), 0);
    std::string body = out.tostring().substr(4);
    ASSERT_EQ(body.size(), out.len);
    ASSERT_NE(body.find('\0'), std::string::npos);

    JPacket in;
    ASSERT_EQ(in.parse(body), 0);
    EXPECT_EQ(body, out.tojson().toStyledString()) << "parse() leaves the plain text behind";
    EXPECT_EQ(in.tojson()["text"].asString(), text);
    EXPECT_EQ(in.tojson()["cmd"].asInt(), 1002);
}

// Text that is empty, cut short or not JSON gives -1. A null or an array is valid JSON and gives
// 0, so a successful parse() does not promise an object with a cmd.
TEST_F(JPacketTest, ParseAcceptsOnlyJson) {
    struct Case {
        std::string plain;
        int result;
        int cmd;  // checked when result is 0 and cmd >= 0
    };
    const Case cases[] = {
        {"", -1, -1},
        {"{", -1, -1},
        {"not json", -1, -1},
        {"{\"cmd\":4004}", 0, 4004},
        {"{\n   \"cmd\" : 4001,\n   \"a\" : [ 1, 2 ]\n}\n", 0, 4001},
        {"null", 0, -1},
        {"[1,2]", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("body: " + c.plain);
        std::string body = FrameServer::scramble(c.plain, key_);
        JPacket packet;
        EXPECT_EQ(packet.parse(body), c.result);
        // This holds for the failing cases too: the body is left unscrambled even when parse()
        // returns -1.
        EXPECT_EQ(body, c.plain);
        // The cmd is looked up only where the root is an object, because jsoncpp does not allow a
        // lookup by name in an array.
        if (c.result == 0 && c.cmd >= 0) {
            EXPECT_EQ(packet.tojson()["cmd"].asInt(), c.cmd);
        }
    }
}

// Just a number that fits an int counts as a command: the string "1002", true, null and 1e20 are
// all refused, as is a root that is not an object. The -5 comes back unchanged, so a negative
// result is not by itself a refusal.
TEST_F(JPacketTest, SefeCheckGivesTheIntegerCmdOrMinusTwo) {
    const std::pair<std::string, int> cases[] = {
        {"{\"cmd\":1002}", 1002}, {"{\"cmd\":-5}", -5},   {"{\"cmd\":\"1002\"}", -2}, {"{}", -2},
        {"{\"cmd\":true}", -2},   {"{\"cmd\":null}", -2}, {"{\"cmd\":1e20}", -2},     {"[1]", -2},
        {"\"text\"", -2},
    };
    for (const auto& [plain, expected] : cases) {
        SCOPED_TRACE(plain);
        std::string body = FrameServer::scramble(plain, key_);
        JPacket packet;
        ASSERT_EQ(packet.parse(body), 0);
        // jsoncpp's lookup by name adds a null member to a changeable object when the name is
        // missing. Comparing with this copy would reveal such a lookup in the check.
        const Json::Value before = packet.val;
        EXPECT_EQ(packet.sefe_check(), expected);
        EXPECT_EQ(packet.val, before) << "checking must not change the message";
    }
    JPacket empty;
    EXPECT_EQ(empty.sefe_check(), -2);
}

// The limit counts the styled text without the length word: 65536 bytes of text are accepted and
// make a frame of 65540, and one byte more is refused.
TEST_F(JPacketTest, LargestBodyIsBuiltAndALargerOneRefused) {
    JPacket largest;
    largest.tojson() = messageOfStyledSize(JPacket::kMaxBody);
    ASSERT_EQ(largest.end(), 0);
    EXPECT_EQ(largest.len, 65536u);
    EXPECT_EQ(largest.tostring().size(), 4u + 65536u);
    EXPECT_EQ(lengthOf(largest.tostring()), 65536u);

    // Started after the largest message has been built, so the one line expected below can come
    // only from the refusal.
    LogCapture log;
    JPacket tooLarge;
    // The skey is put in so that the log can be searched for it. The refusal should name the size,
    // 65537, and not print the message.
    tooLarge.tojson() = messageOfStyledSize(JPacket::kMaxBody + 1, "login-key-secret");
    ASSERT_EQ(tooLarge.tojson().toStyledString().size(), JPacket::kMaxBody + 1);
    EXPECT_EQ(tooLarge.end(), -1);
    EXPECT_TRUE(tooLarge.tostring().empty());
    EXPECT_EQ(tooLarge.len, 0u);
    ASSERT_EQ(log.lines().size(), 1u) << log.all();
    EXPECT_NE(log.lines()[0].find("65537"), std::string::npos) << log.all();
    EXPECT_EQ(log.lines()[0].find("login-key-secret"), std::string::npos) << "logged the message";

    // A refused message that was built before does not leave its old frame.
    JPacket reused;
    reused.tojson()["cmd"] = 1;
    // This end() has to succeed, or there would be no earlier frame for the refused one to clear.
    reused.end();
    reused.tojson() = tooLarge.tojson();
    EXPECT_EQ(reused.end(), -1);
    EXPECT_TRUE(reused.tostring().empty());
}

// Assigns to a packet that already exists, then changes the original to show that the two JSON
// values are separate. The last part parses the copy's own frame, which shows that the copied
// bytes are complete.
TEST_F(JPacketTest, CopyCarriesEveryMember) {
    JPacket original;
    original.tojson()["cmd"] = 4004;
    original.tojson()["money"] = 12345;
    original.end();

    JPacket copy;
    copy = original;
    EXPECT_EQ(copy.len, original.len);
    EXPECT_EQ(copy.tostring(), original.tostring());
    EXPECT_EQ(copy.tojson(), original.tojson());

    original.tojson()["money"] = 1;
    EXPECT_EQ(copy.tojson()["money"].asInt(), 12345) << "the copy shares nothing";
    std::string body = copy.tostring().substr(4);
    EXPECT_EQ(copy.parse(body), 0);
    EXPECT_EQ(copy.tojson()["cmd"].asInt(), 4004);
}

// Bytes that do not form valid UTF-8 are replaced one for one: the two bytes C0 AF become two
// U+FFFD and the four from F4 90 80 80 become four. Member names are repaired like values, while
// the valid Chinese text passes through unchanged.
TEST_F(JPacketTest, BrokenUtf8IsFramedAsU_FFFDAndValidTextAsItIs) {
    const std::string fffd = "\xEF\xBF\xBD";
    JPacket out;
    Json::Value& message = out.tojson();
    message["cmd"] = 1005;
    // The hex escape ends at m because m is not a hex digit. A letter from a to f in its place
    // would be read as part of the escape.
    message["\x9em"] = "key";
    message["list"].append("\xC0\xAF");
    message["list"].append("\xE4\xBD\xA0\xE5\xA5\xBD");
    message["nested"]["v"] = "x\xF4\x90\x80\x80";
    // A copy is needed because message refers to the packet's own value and would follow any
    // change that end() made to it.
    const Json::Value asBuilt = message;
    ASSERT_EQ(out.end(), 0);
    EXPECT_EQ(out.tojson(), asBuilt) << "the message itself is left as built";

    std::string body = out.tostring().substr(4);
    JPacket in;
    ASSERT_EQ(in.parse(body), 0);
    const Json::Value& got = in.tojson();
    EXPECT_EQ(got["cmd"].asInt(), 1005);
    EXPECT_EQ(got[fffd + "m"].asString(), "key");
    // The broken name must be gone, not kept beside the repaired one.
    EXPECT_FALSE(got.isMember("\x9em"));
    EXPECT_EQ(got["list"][0].asString(), fffd + fffd);
    EXPECT_EQ(got["list"][1].asString(), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(got["nested"]["v"].asString(), "x" + fffd + fffd + fffd + fffd);

    // What was read back frames to the same bytes: the repair is done once.
    JPacket again;
    again.tojson() = got;
    ASSERT_EQ(again.end(), 0);
    EXPECT_EQ(again.tostring(), out.tostring());
}

}  // namespace
