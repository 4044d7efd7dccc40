// Amount texts, name cutting, and table texts with values put in.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "utils/TextFormat.h"
#include "utils/Utils.h"

namespace {

// One amount with its two texts: plain is expected from parseNums and tenThousands from
// parseNums2.
struct NumberCase {
    int value;
    const char* plain;
    const char* tenThousands;
};

// Negative amounts read "0" in both forms. From 10000 on, the second form divides by 10000 and
// drops the remainder: 15999 gives "1W", not "2W", and INT_MAX gives 214748. INT_MIN is listed
// because it has no positive counterpart in an int.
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
        // The filler leaves no zero byte in the buffers, so a missing terminator cannot go unseen.
        std::memset(plain, 'x', sizeof plain);
        std::memset(tenThousands, 'x', sizeof tenThousands);
        Utils::parseNums(plain, c.value);
        Utils::parseNums2(tenThousands, c.value);
        EXPECT_STREQ(plain, c.plain) << c.value;
        EXPECT_STREQ(tenThousands, c.tenThousands) << c.value;
    }
}

// The size counts the terminator. Size 4 keeps three digits of 1234567, and buffer[4] must still
// hold the filler. Size 3 keeps "99" of 9999. Size 0 writes nothing, not even a terminator, so the
// earlier "99" is still there.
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

TEST(TextFormatTest, PriceUnitIcons) {
    const struct {
        int type;
        const char* icon;
    } cases[] = {{1, "Common/common-rmb.png"},
                 {2, "Common/common-money.png"},
                 {3, "Common/common-jiangquan.png"},
                 {0, ""},
                 {4, ""},
                 {-1, ""}};
    // Types outside 1 to 3 give an empty text, and the buffer form must still terminate it over
    // the filler.
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::getPriceType(c.type), c.icon) << c.type;
        char icon[64];
        std::memset(icon, 'x', sizeof icon);
        Utils::getPriceType(c.type, icon);
        EXPECT_STREQ(icon, c.icon) << c.type;
    }
    // "Common/" is seven characters, which with the terminator fills the eight bytes exactly.
    char small[8];
    Utils::getPriceType(1, small);
    EXPECT_STREQ(small, "Common/");
}

// count is given in Chinese characters, so the width available is twice as many narrow units. cut
// is the text expected back, including the two dots when something was dropped.
struct NameCase {
    int count;
    std::string name;
    std::string cut;
    const char* why;
};

// A narrow character counts 1, an upper-case letter 1.5 and a Chinese character 2, against a limit
// of 2 * count. For "ABC" with count 2 the sums are 1.5, 3 and 4.5; the third passes 4, so "AB.."
// remains. The dots come on top of the width. In "a牛bc" the widths 1 + 2 + 1 reach 4 and "c" is
// cut. Punctuation or a space that lands exactly on the limit ends the name without dots, as "a.b"
// with count 1 shows.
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

// Runs the same table through the string form and the buffer form, so the two cannot drift apart.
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
    // The dotted text is 3 + 3 + 2 bytes plus a terminator. Size 6 leaves room for five bytes, and
    // the second character would end at byte six, so the text is cut back to the first character
    // and the dots are lost with the rest.
    Utils::parseName(2, out, 6, "牛牛牛");  // "牛牛.." needs 9 bytes
    EXPECT_STREQ(out, "牛");
    EXPECT_EQ(out[6], 'x') << "wrote past the given size";
    // A null name gives an empty, terminated text.
    Utils::parseName(4, out, sizeof out, nullptr);
    EXPECT_STREQ(out, "");
}

// values holds typed arguments, so a case can give a conversion a value of the wrong kind on
// purpose.
struct PatternCase {
    const char* pattern;
    std::vector<TextFormat::Arg> values;
    std::string expected;
    const char* why;
};

// A conversion that is understood uses up one value even when the kind is wrong: "%d/%s" with "a"
// and "b" gives "%d/b". One that is not understood uses none: "%n%d" with 5 gives "%n5". When the
// values run out, the remaining conversions stay as written. Width and precision are accepted up
// to 100. A text precision counts bytes but backs up to a whole character, so "%.4s" of two
// three-byte characters keeps one, and "%.2s" keeps none.
const PatternCase kPatterns[] = {
    // The texts of the packaged table.
    {"发现新版本 %s", {"1.2.0"}, "发现新版本 1.2.0", "a text"},
    {"更新内容：\n%s\n\n当前版本：%s",
     {"修复", "1.1.0"},
     "更新内容：\n修复\n\n当前版本：1.1.0",
     "two texts"},
    // Too few, too many.
    {"%s和%s", {"甲"}, "甲和%s", "the second text has no value"},
    {"%d张%s", {}, "%d张%s", "no values at all"},
    {"%d", {1, 2, "x"}, "1", "extra values are left out"},
    {"没有转换", {7}, "没有转换", "a value for a text without conversions"},
    // The wrong kind: written as it stands, its value passed over.
    {"%d", {"3"}, "%d", "a text for an int"},
    {"%s", {3}, "%s", "an int for a text"},
    {"%f", {3}, "%f", "an int for a real"},
    {"%d", {2.5}, "%d", "a real for an int"},
    {"%d", {9000000000LL}, "%d", "a 64-bit value for an int"},
    {"%d", {5u}, "%d", "an unsigned for an int"},
    {"%u", {-1}, "%u", "a signed value for an unsigned"},
    {"%d/%s", {"a", "b"}, "%d/b", "the mismatched value is passed over, not shifted on"},
    // Percent signs.
    {"100%%", {}, "100%", "a percent sign"},
    {"%d%%", {50}, "50%", "a number and a percent sign"},
    {"%%d", {1}, "%d", "an escaped percent sign before a letter"},
    {"50%", {1}, "50%", "a lone percent sign at the end"},
    {"打5% 好", {1}, "打5% 好", "a percent sign before a multi-byte character"},
    // Flags, width and precision.
    {"%5d|%-5d|%05d", {42, 42, 42}, "   42|42   |00042", "width, left, zeros"},
    {"%+d % d %.3d", {7, 7, 7}, "+7  7 007", "sign, space, minimum digits"},
    {"%.2f", {3.14159}, "3.14", "two decimals"},
    {"%8.3f|%-6.1f|%+.1f", {2.5, 1.5, 1.5}, "   2.500|1.5   |+1.5", "real widths"},
    {"%f %lf %#.0f", {1.5, 0.25, 3.0}, "1.500000 0.250000 3.", "the default precision, l, #"},
    {"%ld %lld", {-9000000000LL, 9000000000LL}, "-9000000000 9000000000", "64-bit values"},
    {"%ld", {7}, "7", "an int widens to a long"},
    {"%u %lu %llu",
     {4000000000u, 5ul, 18446744073709551615ull},
     "4000000000 5 18446744073709551615",
     "unsigned values"},
    {"%4s|%-4s|%.2s", {"ab", "ab", "abc"}, "  ab|ab  |ab", "text width and precision"},
    {"%.4s|%.3s|%.2s", {"牛牛", "牛牛", "牛牛"}, "牛|牛|", "a precision never splits a character"},
    {"%100d", {1}, std::string(99, ' ') + "1", "the widest width"},
    // Not understood: written as it stands, taking no value.
    {"%n%d", {5}, "%n5", "%n"},
    {"%p %s", {"x"}, "%p x", "%p"},
    {"%*d", {3, 4}, "%*d", "a width from the values"},
    {"%.*s", {3, "abc"}, "%.*s", "a precision from the values"},
    {"%x %hd %c", {255, 1, 65}, "%x %hd %c", "conversions the tables do not use"},
    {"%1$s", {"a"}, "%1$s", "a numbered value"},
    {"%lls %05s %+u %#d %llf",
     {"a", "a", 1u, 1, 1.0},
     "%lls %05s %+u %#d %llf",
     "flags and lengths that do not fit the conversion"},
    {"%101d|%.101f|%99999999999d",
     {1, 1.0, 1},
     "%101d|%.101f|%99999999999d",
     "a width or precision above the limit"},
    {"%s%s%s%n%n", {}, "%s%s%s%n%n", "a hostile text with no values"},
    {"%s%s%s%n%n", {"a", "b", "c", "d"}, "abc%n%n", "a hostile text with values"},
};

TEST(TextFormatTest, TableTextsTakeOnlyTheValuesThatFitThem) {
    // Both the pattern and the reason are printed on failure, because many rows differ by a single
    // character.
    for (const PatternCase& c : kPatterns) {
        EXPECT_EQ(TextFormat::format(std::string(c.pattern), c.values), c.expected)
            << c.why << ": \"" << c.pattern << "\"";
    }
}

TEST(TextFormatTest, NullPatternsAndTextsAreEmpty) {
    // A typed null pointer rather than a bare nullptr, so that it can serve both as a pattern and
    // as a text value. As a pattern it gives an empty result even with a value present; as a value
    // it prints nothing between the brackets.
    const char* none = nullptr;
    EXPECT_EQ(TextFormat::format(none, {1}), "");
    EXPECT_EQ(TextFormat::format("[%s]", {none}), "[]");
    std::string name = "张三";
    EXPECT_EQ(TextFormat::format("%s: %d", {name, 3}), "张三: 3") << "the literal-list form";
}

}  // namespace
