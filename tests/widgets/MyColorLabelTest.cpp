/*
 * Checks how a label built from an array sets out its pieces: side by side from x 0, each resting
 * on y 0, with the whole as wide as the sum of the pieces and as high as the highest. The expected
 * numbers rest on the fixed character sizes of the null backend, so a change to a text or font
 * size means working out the sums again.
 */
#include <gtest/gtest.h>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/MyColorLabel.h"

namespace {

using MyColorLabelTest = widgettest::WidgetTest;

// On the null backend an ASCII character is half the font size wide and a
// line 1.25 times the font size high.
eng::LabelTTF* label(const std::string& text, float fontSize) {
    return eng::LabelTTF::create(text, "Arial", fontSize);
}

TEST_F(MyColorLabelTest, LinesUpItsLabelsLeftToRightWithTheirBottomsAligned) {
    eng::LabelTTF* a = label("abcd", 20);    // 40 x 25
    eng::LabelTTF* b = label("abcdef", 20);  // 60 x 25
    eng::LabelTTF* c = label("abcdef", 10);  // 30 x 12.5
    ASSERT_EQ(a->getContentSize().width, 40);
    ASSERT_EQ(c->getContentSize().width, 30);
    MyColorLabel* line = MyColorLabel::createWithArray({a, b, c});
    ASSERT_NE(line, nullptr);
    scene->addChild(line);

    EXPECT_EQ(line->getContentSize(), eng::Size(130, 25));
    EXPECT_EQ(line->getChildrenCount(), 3u);
    // Positions are centres: the second piece starts where the first ends, so 40 + 60 / 2 = 70,
    // and the third is at 100 + 30 / 2 = 115.
    EXPECT_EQ(a->getPosition(), eng::Point(20, 12.5f));
    EXPECT_EQ(b->getPosition(), eng::Point(70, 12.5f));
    EXPECT_EQ(c->getPosition(), eng::Point(115, 6.25f));
    for (eng::LabelTTF* piece : {a, b, c}) {
        EXPECT_EQ(piece->boundingBox().getMinY(), 0) << piece->getString();
    }
    EXPECT_EQ(line->getString(), "");
}

TEST_F(MyColorLabelTest, SkipsWhatIsNotALabelAndStopsAtTheFirstEmptySlot) {
    eng::LabelTTF* a = label("ab", 20);  // 20 wide
    eng::Sprite* picture = eng::Sprite::create("Test/switch_on.png");
    eng::LabelTTF* b = label("abc", 20);  // 30 wide
    eng::LabelTTF* late = label("abcd", 20);
    MyColorLabel* line = MyColorLabel::createWithArray({a, picture, b, nullptr, late});
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getContentSize(), eng::Size(50, 25));
    EXPECT_EQ(a->getParent(), line);
    EXPECT_EQ(b->getParent(), line);
    // The sprite between the two labels takes up no room: 20 + 30 / 2 = 35.
    EXPECT_EQ(b->getPosition().x, 35);
    EXPECT_EQ(picture->getParent(), nullptr);
    EXPECT_EQ(late->getParent(), nullptr);

    MyColorLabel* empty = MyColorLabel::createWithArray({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), eng::Size(0, 0));
}

}  // namespace
