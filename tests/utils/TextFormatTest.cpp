// Amount texts and name cutting.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "utils/Utils.h"

namespace {

struct NumberCase {
    int value;
    const char* plain;
    const char* tenThousands;
};

const NumberCase kNumbers[] = {
    {1000, "1000", "1000"},
    {1234567, "1234567", "123W"},
    {-5, "0", "0"},
    {-1, "0", "0"},
    {0, "0", "0"},
    {9999, "9999", "9999"},
    {10000, "10000", "1W"},
    {15999, "15999", "1W"},
    {123456, "123456", "12W"},
    {INT_MAX, "2147483647", "214748W"},
    {INT_MIN, "0", "0"},
};

TEST(TextFormatTest, AmountTextsAsStrings) {
    for (const NumberCase& c : kNumbers) {
        EXPECT_EQ(Utils::parseNums(c.value), c.plain) << c.value;
        EXPECT_EQ(Utils::parseNums2(c.value), c.tenThousands) << c.value;
    }
}

TEST(TextFormatTest, AmountTextsIntoCallerBuffers) {
    for (const NumberCase& c : kNumbers) {
        char plain[32];
        char tenThousands[32];
        std::memset(plain, 'x', sizeof plain);
        std::memset(tenThousands, 'x', sizeof tenThousands);
        Utils::parseNums(plain, c.value);
        Utils::parseNums2(tenThousands, c.value);
        EXPECT_STREQ(plain, c.plain) << c.value;
        EXPECT_STREQ(tenThousands, c.tenThousands) << c.value;
    }
}

TEST(TextFormatTest, AmountTextsNeverOverrunASmallBuffer) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    Utils::parseNums(buffer, 4, 1234567);
    EXPECT_STREQ(buffer, "123");
    EXPECT_EQ(buffer[4], 'x') << "wrote past the given size";
    Utils::parseNums2(buffer, 3, 9999);
    EXPECT_STREQ(buffer, "99");
    Utils::parseNums(buffer, 0, 5);  // nothing to write into
    EXPECT_STREQ(buffer, "99");
}

struct NameCase {
    int count;
    std::string name;
    std::string cut;
    const char* why;
};

const NameCase kNames[] = {
    {4, "abcdefgh", "abcdefgh", "eight narrow characters fit a width of 8"},
    {3, "abcdefgh", "abcdef..", "the seventh narrow character overflows"},
    {2, "ABC", "AB..", "upper-case letters are 1.5 wide"},
    {3, "ABCD", "ABCD", "four upper-case letters are exactly 6 wide"},
    {3, "ABCDE", "ABCD..", "the fifth upper-case letter overflows"},
    {1, "a.b", "a.", "punctuation that fills the width ends the name"},
    {2, "abc d", "abc ", "a space that fills the width ends the name too"},
    {2, "牛牛牛", "牛牛..", "three Chinese characters, two fit"},
    {2, "牛牛", "牛牛", "two Chinese characters fit exactly"},
    {2, "a牛b", "a牛b", "mixed widths that fit"},
    {2, "a牛bc", "a牛b..", "mixed widths that overflow"},
    {1, "éé", "é..", "a two-byte character is taken whole, never with a third byte"},
    {1, "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80..", "a four-byte character is taken whole"},
    {2, "a\xE7\x89", "a\xE7\x89", "a sequence cut short by the end stops there"},
    {3,
     "\xE7"
     "ab",
     "\xE7"
     "ab",
     "a lead byte followed by ASCII does not swallow it"},
    {2, "\x89\x89x", "\x89\x89..", "stray continuation bytes count one by one"},
    {0, "a", "..", "a zero width keeps nothing"},
    {0, "", "", "an empty name stays empty"},
    {-3, "abc", "..", "a negative width keeps nothing"},
};

TEST(TextFormatTest, NamesAreCutToTheirDisplayWidth) {
    for (const NameCase& c : kNames) {
        EXPECT_EQ(Utils::parseName(c.count, c.name), c.cut) << c.why;
        char out[64];
        Utils::parseName(c.count, out, c.name.c_str());
        EXPECT_EQ(std::string(out), c.cut) << c.why << " (buffer form)";
    }
}

TEST(TextFormatTest, ANameNeverOverrunsASmallBufferNorSplitsACharacter) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    Utils::parseName(2, out, 6, "牛牛牛");  // "牛牛.." needs 9 bytes
    EXPECT_STREQ(out, "牛");
    EXPECT_EQ(out[6], 'x') << "wrote past the given size";
    Utils::parseName(4, out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

}  // namespace
