// Minutes of the day, sorted member names, decimal texts and avatars.
#include <gtest/gtest.h>
#include <json/json.h>

#include <climits>
#include <ctime>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/HeadlessDriver.h"
#include "utils/Utils.h"

namespace {

// Gives the epoch second of a clock time on 15 June 2024 in the zone the test runs in. tm_mon
// counts from 0, so 5 is June, and tm_isdst of -1 lets mktime work out daylight saving. getTimeM
// reads the value back as local time, so the expectations hold without fixing a zone.
int localTime(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int>(std::mktime(&t));
}

// Hours times 60 plus minutes, with the seconds dropped: 13 * 60 + 5 = 785, both at second 0 and
// at second 59. The range ends at 1439.
TEST(UtilsMiscTest, GetTimeMGivesTheMinuteOfTheLocalDay) {
    EXPECT_EQ(Utils::getTimeM(localTime(13, 5, 0)), 785);
    EXPECT_EQ(Utils::getTimeM(localTime(13, 5, 59)), 785);
    EXPECT_EQ(Utils::getTimeM(localTime(0, 0, 0)), 0);
    EXPECT_EQ(Utils::getTimeM(localTime(23, 59, 30)), 1439);
}

// Upper case sorts before lower case, a prefix before the longer name, and multi-byte names after
// ASCII. The member "ab" holds a null value and is still listed, since just the names matter.
TEST(UtilsMiscTest, SortJsonByKeyListsTheMemberNamesInByteOrder) {
    Json::Value object;
    object["b"] = 2;
    object["a"] = "x";
    object["B"] = true;
    object["牛"] = 1;
    object["ab"] = Json::Value();
    Json::Value names = Utils::sortJsonByKey(object);
    ASSERT_TRUE(names.isArray());
    ASSERT_EQ(names.size(), 5u);
    const char* expected[] = {"B", "a", "ab", "b", "牛"};
    for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].asString(), expected[i]) << "position " << i;
    }
    // Values that are not objects give an empty array rather than null, so a caller can loop over
    // the result without a check.
    for (Json::Value notAnObject : {Json::Value(), Json::Value(5), Json::Value("text")}) {
        Json::Value none = Utils::sortJsonByKey(notAnObject);
        EXPECT_TRUE(none.isArray());
        EXPECT_EQ(none.size(), 0u);
    }
}

// Leading blanks and a sign are accepted, and reading stops at the first character that is not a
// digit. No digits give 0, and values outside the int range stop at INT_MAX or INT_MIN.
TEST(UtilsMiscTest, ParseIntReadsLikeAtoiWithoutOverflowing) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  7", 7},
        {"-12", -12},
        {"+3", 3},
        {"15abc", 15},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::parseInt(c.text), c.value) << "\"" << c.text << "\"";
    }
}

// Holds one driver for the length of a test, so the sprites are created and inspected while it is
// alive.
class AvatarTest : public ::testing::Test {
protected:
    testsupport::HeadlessDriver driver_;
};

struct AvatarCase {
    int uid;
    const char* avatar;
    int sex;
    int mode;
    const char* picture;
    const char* why;
};

TEST_F(AvatarTest, ShowsThePictureOfTheSystemOrTheDefaultOfTheSex) {
    // Uids 0 and -1 show the system picture whatever the avatar and sex say. For the other uid
    // here, sex 1 gives gg.png, while 0 and 2 give mm.png.
    const AvatarCase cases[] = {
        {0, "", 0, 0, "Common/system.png", "the system"},
        {0, "x.png", 1, 1, "Common/system.png", "the million table's system picture is missing"},
        {-1, "x.png", 1, 0, "Common/system.png", "uid -1 is the system too"},
        {12, "mm.png", 1, 0, "Common/gg.png", "the sex decides, not the built-in name"},
        {12, "gg.png", 2, 0, "Common/mm.png", "the sex decides, not the built-in name"},
        {12, "1700000000.png", 1, 0, "Common/gg.png", "not downloaded yet: the default"},
        {12, "1700000000.png", 0, 0, "Common/mm.png", "not downloaded yet: the default"},
    };
    for (const AvatarCase& c : cases) {
        eng::Sprite* sprite = Utils::getAvatar(c.uid, c.avatar, c.sex, c.mode);
        ASSERT_NE(sprite, nullptr) << c.why;
        ASSERT_NE(sprite->getTexture(), nullptr) << c.why;
        const std::string& shown = sprite->getTexture()->getPath();
        // Searches within the path because the texture may report more than the relative name.
        EXPECT_NE(shown.find(c.picture), std::string::npos) << c.why << ": shows " << shown;
    }
}

}  // namespace
