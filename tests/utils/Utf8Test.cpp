// Walking a text by UTF-8 characters: the one rule the field, the name cuts
// and the labels share.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"
#include "utils/Utils.h"

namespace {

// length counts the bytes that belong to the first character, and whole says whether that is as
// many as its lead byte announces. In "\xE4\xB8x" the lead announces three bytes, but "x" cannot
// continue it, so the length is 2 and the character is not whole. The trailing "x" in the complete
// cases shows that the next character is not taken along.
TEST(Utf8Test, EachCharacterTakesTheLengthItsLeadByteAnnouncesAndNoMore) {
    struct Case {
        const char* what;
        std::string text;
        size_t length;  // of the character at 0
        bool whole;
    };
    const Case cases[] = {
        {"ASCII", "ab", 1, true},
        {"two bytes", "\xC3\xA9x", 2, true},
        {"three bytes", "\xE4\xB8\xADx", 3, true},
        {"four bytes", "\xF0\x9F\x98\x80x", 4, true},
        {"cut short by the end", "\xF0\x9F\x98", 3, false},
        {"cut short by a byte that cannot continue it", "\xE4\xB8x", 2, false},
        {"a stray continuation byte", "\x80x", 1, false},
        {"a byte that cannot lead", "\xF8\x80", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utils::characterLength(c.text, 0), c.length);
        EXPECT_EQ(Utils::isWholeCharacter(c.text, 0), c.whole);
    }
    // The length at the end is zero, so a loop that advances by it must test for the end itself or
    // it would stand still.
    EXPECT_EQ(Utils::characterLength("ab", 2), 0u);  // past the end
}

TEST(Utf8Test, CutsNeverSplitACharacter) {
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD";  // a, é, 中: 1 + 2 + 3 bytes
    // Limits are in bytes and pair by index with kept. The second character occupies bytes 1 and
    // 2, so a limit of 2 still keeps just "a". Limits 4 and 5 fall inside the third character and
    // keep three bytes.
    const size_t limits[] = {0, 1, 2, 3, 4, 5, 6, 49};
    const char* kept[] = {"",          "a",         "a",          "a\xC3\xA9",
                          "a\xC3\xA9", "a\xC3\xA9", text.c_str(), text.c_str()};
    for (size_t i = 0; i < std::size(limits); ++i) {
        EXPECT_EQ(Utils::cutAtCharacter(text, limits[i]), kept[i]) << "at most " << limits[i];
    }
}

TEST(Utf8Test, RepairReplacesEachInvalidSequenceAndKeepsValidText) {
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string text;
        std::string repaired;
    };
    // Bytes that begin a valid sequence but are cut off are replaced together: E4 B8 before "x"
    // gives one mark. Where the second byte is already impossible after the lead, each byte gets
    // its own mark, so the overlong E0 80 AF gives three.
    const Case cases[] = {
        {"ASCII and every length", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
         "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"the highest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"a stray continuation byte before a letter", "\x9Em", fffd + "m"},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong three bytes", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"a surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a cut sequence counts once", "\xE4\xB8x", fffd + "x"},
        {"cut at the end", "a\xF0\x9F\x98", "a" + fffd},
        {"bytes that never lead", "\xF8\xFF", fffd + fffd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string once = eng::utf8::repaired(c.text);
        EXPECT_EQ(once, c.repaired);
        // A text is valid exactly when repairing it changes nothing. The result must be valid
        // itself, and a second repair must leave it alone.
        EXPECT_EQ(eng::utf8::isValid(c.text), once == c.text);
        EXPECT_TRUE(eng::utf8::isValid(once));
        EXPECT_EQ(eng::utf8::repaired(once), once);
    }
}

}  // namespace
