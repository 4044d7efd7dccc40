/*
 * Checks the MD5 functions against known digests, by three routes: a text in one call, a context
 * fed in pieces, and the leading bytes of a file. The piecewise route must run MD5Init, then
 * MD5Update, then MD5Final, and its raw 16 bytes are turned into hex here to compare with the text
 * route. The file cases use a temporary file that the fixture writes before each test and removes
 * afterwards.
 */
#include "utils/MD5.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct DigestCase {
    std::string text;
    const char* digest;
};

// Wraps the output parameter of MD5Str so that a digest can be used directly inside an
// expectation.
std::string md5(const std::string& text) {
    std::string out;
    MD5::MD5Str(text, out);
    return out;
}

// The test suite of RFC 1321, appendix A.5.
TEST(MD5Test, GivesTheDigestsOfTheRfcTestSuite) {
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase& c : cases) {
        EXPECT_EQ(md5(c.text), c.digest) << "text \"" << c.text << "\"";
    }
}

// Lengths around the padding boundary: 55 bytes still take the length in the
// same block, 56 need a second one; 63, 64 and 65 straddle a whole block.
TEST(MD5Test, PadsEveryLengthAroundTheBlockBoundary) {
    const struct {
        size_t length;
        const char* digest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
        {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(md5(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
    }
}

TEST(MD5Test, HashesUtf8BytesAndStopsAtTheFirstZeroByte) {
    EXPECT_EQ(md5("牛牛"), "912571b7ae3ae24f42b296419c1b5584");
    // The explicit length 5 keeps the zero byte and "cd" in the string. The expected digest is
    // that of "ab" alone.
    EXPECT_EQ(md5(std::string("ab\0cd", 5)), "187ef4436122d1cc2f40dc2b92f0eba0");
}

TEST(MD5Test, UpdatesInPiecesGiveTheSameDigestAsOneUpdate) {
    const std::string text(200, 'x');
    std::string whole;
    MD5::MD5Str(text, whole);
    // Splits run from 0 to 200 inclusive, so the first or the second piece is empty at the ends.
    // Splits 64 and 128 fall exactly on block boundaries, and the others leave a partly filled
    // block for the second update to continue.
    for (size_t split = 0; split <= text.size(); ++split) {
        MD5Context context;
        MD5::MD5Init(&context);
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        MD5::MD5Update(&context, bytes, split);
        MD5::MD5Update(&context, bytes + split, text.size() - split);
        unsigned char digest[16];
        MD5::MD5Final(digest, &context);
        // Two hex digits for 16 bytes plus one terminator make 33. Each snprintf writes its own
        // terminator, which the next pair overwrites.
        char hex[33];
        for (int i = 0; i < 16; ++i) {
            std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        }
        ASSERT_EQ(std::string(hex, 32), whole) << "split at " << split;
    }
}

class MD5FileTest : public ::testing::Test {
protected:
    // Writes 1024 bytes, the values 0 to 255 four times over. The first byte is zero, so a file
    // digest that stopped there as the text form does would fail. The process id in the name keeps
    // parallel test processes apart.
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("cardhall-md5-" + std::to_string(::getpid()) + ".bin"))
                    .string();
        std::string data;
        for (int round = 0; round < 4; ++round) {
            for (int b = 0; b < 256; ++b) {
                data.push_back(static_cast<char>(b));
            }
        }
        // Binary mode prevents newline translation. The temporary stream closes at the end of the
        // statement, so the data is written out before a test reads it.
        std::ofstream(path_, std::ios::binary) << data;
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::string path_;
};

TEST_F(MD5FileTest, DigestsTheFirstBytesOfAFileOrAllOfAShorterOne) {
    std::string out;
    // Asks for 300 of the 1024 bytes, then for 1048576, which is more than the file holds and
    // gives the digest of the whole file, then for none, which gives the digest of the empty text.
    EXPECT_EQ(MD5::MD5Cal(path_, 300, out), 0);
    EXPECT_EQ(out, "17b3839204f7b81a93eb2718b1379e6f");
    EXPECT_EQ(MD5::MD5Cal(path_, 1 << 20, out), 0);
    EXPECT_EQ(out, "b2ea9f7fcea831a4a63b213f41a8855b");
    EXPECT_EQ(MD5::MD5Cal(path_, 0, out), 0);
    EXPECT_EQ(out, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(MD5FileTest, AMissingFileGivesMinusOneAndLeavesTheResultAlone) {
    // A preset text shows whether the failing call touched the result.
    std::string out = "unchanged";
    EXPECT_EQ(MD5::MD5Cal(path_ + ".missing", 10, out), -1);
    EXPECT_EQ(out, "unchanged");
}

}  // namespace
