// The SD-card file methods carry bytes: whatever is saved, every byte value
// from 0 to 255 included, is on disk and comes back exactly.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jni/MiscHelper.h"
#include "tests/jni/JniTestHelpers.h"
#include "tests/support/JvmFixture.h"

namespace {

// Saves content through the wrappers and compares it with the file on disk, the arguments Java
// received and the content read back. fileOnDisk reads the file without the bridge, so equal
// mistakes in saving and loading cannot cancel out.
class SdCardTest : public testsupport::JvmFixture {
protected:
    std::string fileOnDisk(const std::string& name) {
        // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an
        // empty string.
        std::ifstream in(driver().writablePath() + "sdcard/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

std::string everyByte() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// Like the saved-account file: a text scrambled byte by byte.
std::string scrambled(const std::string& text, unsigned char key) {
    // The result need not be UTF-8: with key 0x5A the first byte of 玩, E7, becomes BD, a lone
    // continuation byte.
    std::string out = text;
    for (char& c : out) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ key);
    }
    return out;
}

TEST_F(SdCardTest, EveryByteSurvivesTheRoundTrip) {
    const std::string all = everyByte();
    std::string reversed(all.rbegin(), all.rend());
    const std::vector<std::pair<const char*, std::string>> contents = {
        {"bytes 0 to 255", all},
        {"bytes 255 to 0", reversed},
        {"zeros only", std::string(5, '\0')},
        {"a scrambled account", scrambled("{\"user\":\"玩家01\",\"password\":\"sealed\"}", 0x5A)},
        {"empty", ""},
    };
    for (const auto& [what, content] : contents) {
        SCOPED_TRACE(what);
        // The name stays the same, so each save must replace the last: five zeros after 256 bytes
        // must leave five.
        saveFileToSDCard(".tamo", content);
        EXPECT_EQ(fileOnDisk(".tamo"), content) << jnitest::hex(fileOnDisk(".tamo"));
        const std::string back = getContentFromSDCard(".tamo");
        EXPECT_EQ(back, content) << jnitest::hex(back);
    }
}

TEST_F(SdCardTest, JavaHoldsOneCharPerByte) {
    saveFileToSDCard(".tamo", everyByte());
    const std::vector<testsupport::JavaCall> calls = testsupport::javaCalls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].args.size(), 2u);
    EXPECT_EQ(calls[0].args[0], ".tamo");
    // Chars 0 to 255, each the value of its byte.
    std::u16string chars;
    for (char16_t c = 0; c < 256; ++c) {
        chars += c;
    }
    EXPECT_EQ(calls[0].args[1], testsupport::utf8(chars)) << jnitest::hex(calls[0].args[1]);
}

TEST_F(SdCardTest, AMissingFileReadsAsEmpty) {
    EXPECT_EQ(getContentFromSDCard(".tamo"), "");
    saveFileToSDCard("other", "x");
    // Another file now exists, so the lookup must go by name.
    EXPECT_EQ(getContentFromSDCard(".tamo"), "");
    EXPECT_EQ(getContentFromSDCard("other"), "x");
}

}  // namespace
