// The item kinds, the gift parcel's registry and the award run of its items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ItemMan.h"

namespace {

// The item registry is a singleton and would carry items, and the ids already given out, from one
// test into the next. It is therefore emptied on both sides of each test.
class ItemManTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        ItemMan::getInstance()->clear();
    }
    void TearDown() override {
        ItemMan::getInstance()->clear();
        WidgetTest::TearDown();
    }

    // The award nodes on the running scene, by what they show: the picture's
    // file name, then the number.
    std::vector<std::string> awardsShown() const {
        std::vector<std::string> shown;
        for (eng::Node* child : scene->getChildren()) {
            // Award nodes are told apart by their z order alone, so anything else a test adds at
            // that order would be listed as well.
            if (child->getZOrder() == ItemMan::kEffectZOrder) {
                shown.push_back(child->describe());
            }
        }
        return shown;
    }
    // Counts over all the effects played so far, so the figure grows through a run and does not
    // drop when an award disappears.
    size_t awardSounds() {
        size_t n = 0;
        for (const std::string& name : effectsPlayed()) {
            n += name == "Sound/sound_huodejinbi.ogg";
        }
        return n;
    }
};

// The lookup goes by the pair, not by either number alone: subtype 2 is known under type 2 but not
// under type 1. An unknown pair gives an empty path and -1.
TEST_F(ItemManTest, TheKindTableGivesIconsAndGainCodesAndNothingForAnUnknownPair) {
    const struct {
        int type, subType;
        const char* icon;
        int gainCode;
    } cases[] = {
        {1, 1, "Common/paygift/money_gold.png", 2},
        {1, 3, "Common/paygift/bonuse.png", 3},
        {2, 1, "Common/paygift/not_comapre.png", 5},
        {2, 3, "Common/paygift/double_card.png", 7},
        {2, 2, "Common/paygift/change_card.png", 6},
        {1, 2, "", -1},
        {3, 1, "", -1},
        {0, 0, "", -1},
    };
    const ItemIconMan& icons = ItemMan::getInstance()->icons();
    // One entry for each row above that has an icon. A new kind needs this count raised along with
    // a row of its own.
    EXPECT_EQ(icons.icons().size(), 5u);
    for (const auto& c : cases) {
        EXPECT_EQ(icons.getIconStr(c.type, c.subType), c.icon) << c.type << "," << c.subType;
        EXPECT_EQ(icons.getPropId(c.type, c.subType), c.gainCode) << c.type << "," << c.subType;
    }
}

TEST_F(ItemManTest, IdsCountFromZeroInInsertionOrderAndClearStartsThemAgain) {
    ItemMan* items = ItemMan::getInstance();
    EXPECT_EQ(items->getItemById(0), nullptr);
    EXPECT_EQ(items->insertItem(1, 1, 50000, "金币"), 0);
    // A kind missing from the table is still stored and uses up an id; it just has no icon and a
    // gain code of -1.
    EXPECT_EQ(items->insertItem(9, 9, 1, "未知"), 1);
    EXPECT_EQ(items->getItemById(2), nullptr);
    EXPECT_EQ(items->getItemById(-1), nullptr);

    const Item* gold = items->getItemById(0);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->number, 50000);
    EXPECT_EQ(gold->description, "金币");
    EXPECT_EQ(gold->iconPath, "Common/paygift/money_gold.png");
    EXPECT_EQ(gold->gainCode, 2);
    const Item* unknown = items->getItemById(1);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->iconPath, "");
    EXPECT_EQ(unknown->gainCode, -1);

    // The same parcel again goes after the first.
    EXPECT_EQ(items->insertItem(1, 1, 50000, "金币"), 2);
    items->clear();
    EXPECT_EQ(items->getItemById(0), nullptr);
    // Id 0 now names a different item, so an id must not be kept across clear().
    EXPECT_EQ(items->insertItem(2, 2, 3, "换牌卡"), 0);
    EXPECT_EQ(items->getItemById(0)->gainCode, 6);
}

TEST_F(ItemManTest, AnAwardShowsConsecutiveIdsOneAfterAnotherWithTheAwardSound) {
    ItemMan* items = ItemMan::getInstance();
    items->insertItem(1, 1, 100, "金币");
    items->insertItem(1, 3, 5, "奖券");
    items->insertItem(2, 2, 2, "换牌卡");
    items->insertItem(2, 1, 0, "禁比卡");  // nothing to show: the run ends here
    items->insertItem(2, 3, 1, "翻倍卡");

    // Starts at id 0 and goes on by itself through 1 and 2. The first award and its sound are
    // there at once, before any time has passed.
    items->showBonuseItem(0);
    EXPECT_EQ(awardsShown(), (std::vector<std::string>{"jinbi.png", ":100"}));
    EXPECT_EQ(awardSounds(), 1u);
    auto* picture = dynamic_cast<eng::Sprite*>(scene->getChildren().front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), eng::Point(0, 0.5f));
    // The number is four characters of 38 points, 152 in all. With the anchor at the left edge,
    // picture and number together are centred on x = 400: a picture 48 wide would give 200 in
    // total and start at 300.
    const float width = picture->getContentSize().width + 4 * 38;  // ":100"
    EXPECT_FLOAT_EQ(picture->getPositionX(), 400 - width / 2);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 50);
    driver.advance(1.0);
    EXPECT_FLOAT_EQ(picture->getPositionY(), 150);

    // An award lasts 1.2 s, of which 1.0 has gone by. The extra frame lets the changeover to the
    // next id take place.
    driver.advance(0.2 + testsupport::HeadlessDriver::kFrame);
    EXPECT_EQ(awardsShown(), (std::vector<std::string>{"duijiangquan.png", ":5"}));
    EXPECT_EQ(awardSounds(), 2u);
    driver.advance(1.2 + testsupport::HeadlessDriver::kFrame);
    EXPECT_EQ(awardsShown(), (std::vector<std::string>{"huanpaika.png", ":2"}));
    EXPECT_EQ(awardSounds(), 3u);
    driver.advance(1.2 + testsupport::HeadlessDriver::kFrame);
    EXPECT_TRUE(awardsShown().empty()) << driver.dump();
    // Longer than a whole award, to show that the run has really ended and does not skip the zero
    // item to reach id 4.
    driver.advance(1.5);
    EXPECT_TRUE(awardsShown().empty());
    EXPECT_EQ(awardSounds(), 3u);
}

TEST_F(ItemManTest, NoAwardForAnUnknownIdANumberOfZeroOrAnUnknownKind) {
    ItemMan* items = ItemMan::getInstance();
    items->insertItem(1, 1, 0, "金币");
    items->insertItem(7, 7, 10, "未知");
    // In turn: a number of zero, a kind without a table entry, an id not yet given out and a
    // negative one. A valid award would show immediately, so no time needs to pass before the
    // check.
    for (int id : {0, 1, 2, -1}) {
        items->showBonuseItem(id);
        EXPECT_TRUE(awardsShown().empty()) << id;
    }
    EXPECT_EQ(awardSounds(), 0u);
}

}  // namespace
