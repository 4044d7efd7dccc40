// The banned-word filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/BannedWords.h"
#include "utils/Utils.h"

namespace {

TEST(ShieldTest, TextWithoutBannedWordsIsLeftAlone) {
    // The loop variable is a copy because isShield edits its argument in place. A lone star is
    // included to show that text resembling a mask does not count as a find.
    for (std::string text : {"大家好，很高兴见到各位！", "牛牛来了 hello", "", "*"}) {
        const std::string before = text;
        EXPECT_FALSE(Utils::isShield(text)) << before;
        EXPECT_EQ(text, before);
    }
}

// The star stands for the whole word, whatever its length, and adjacent words are not merged: the
// last two occurrences give two stars.
TEST(ShieldTest, EveryOccurrenceBecomesOneStar) {
    std::string text = "你这个傻逼，傻逼傻逼";
    EXPECT_TRUE(Utils::isShield(text));
    EXPECT_EQ(text, "你这个*，**");
}

TEST(ShieldTest, TheBuiltInListMasksAPhraseBeforeTheWordItContains) {
    // "他妈的" comes before "妈的": the phrase goes whole; the shorter word is
    // masked only where the phrase did not match.
    std::string text = "他妈的，妈的";
    EXPECT_TRUE(Utils::isShield(text));
    EXPECT_EQ(text, "*，*");
}

// A word list of its own with the text before and after masking, so that the order rules do not
// depend on the built-in words.
struct OrderCase {
    std::vector<std::string> words;
    std::string text;
    std::string masked;
    const char* why;
};

TEST(ShieldTest, WordsApplyInListOrderToTheTextAsEarlierWordsLeftIt) {
    // With "bc" first, "abcd" turns into "a*d", and the later word "abcd" no longer finds itself.
    // With "aa", the text "aaaaa" is used up two letters at a time, which leaves "**a".
    const OrderCase cases[] = {
        {{"abcd", "bc"},
         "abcd bc",
         "* *",
         "the contained word only where the longer did not match"},
        {{"bc", "abcd"}, "abcd", "a*d", "the shorter word first breaks the longer one"},
        {{"ab", "bc"}, "abc", "*c", "a later word cannot match across an earlier mask"},
        {{"aa"}, "aaaaa", "**a", "matches resume at the mask, not inside it"},
        {{"ab"}, "aabb", "a*b", "a mask does not join its neighbours into a new match"},
    };
    for (const OrderCase& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(Utils::isShield(text, c.words)) << c.why;
        EXPECT_EQ(text, c.masked) << c.why;
    }
}

// An empty word matches at every position, and a star replaced by a star would be found again, so
// both have to be skipped for the search to end.
TEST(ShieldTest, AnEmptyWordOrALoneStarMasksNothingAndEnds) {
    std::string text = "abc*";
    EXPECT_FALSE(Utils::isShield(text, {"", "*"}));
    EXPECT_EQ(text, "abc*");
}

TEST(ShieldTest, TheBuiltInListHasNoEmptyWordAndNoLoneStar) {
    const std::vector<std::string>& words = BannedWords::words();
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_FALSE(words.empty());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_FALSE(words[i].empty()) << "word " << i;
        EXPECT_NE(words[i], "*") << "word " << i;
    }
}

TEST(ShieldTest, NoBuiltInWordIsHiddenBehindAnEarlierWordItContains) {
    // Were a word listed after a shorter word inside it, that shorter word
    // would break it and it could never be masked whole.
    const std::vector<std::string>& words = BannedWords::words();
    // Compares each word with those before it. A duplicate fails as well, since a word contains
    // itself.
    for (size_t later = 0; later < words.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            EXPECT_EQ(words[later].find(words[earlier]), std::string::npos)
                << "\"" << words[later] << "\" contains the earlier \"" << words[earlier] << "\"";
        }
    }
}

}  // namespace
