/*
 * Builds small scenes, draws one frame and reads back the draw commands the director recorded for
 * it. The tests look at those commands in two steps: first as a string of symbols that shows the
 * order of clips and pictures, then by index for the rectangle in force at a given command. The
 * string check is a fatal assertion because the indexes that follow rely on its length.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ClipLayer.h"
#include "widgets/MyListView.h"

namespace {

using Kind = eng::DrawCommand::Kind;

class ClipLayerTest : public widgettest::WidgetTest {
protected:
    // With a zero anchor that is not ignored, (x, y) is the lower-left corner and stays put when
    // the layer is scaled. The rectangles expected below count on that.
    static ClipLayer* clipAt(eng::Node* parent, float x, float y, float w, float h) {
        ClipLayer* clip = ClipLayer::create(eng::Size(w, h));
        clip->setAnchorPoint(eng::Point(0, 0));
        clip->ignoreAnchorPointForPosition(false);
        clip->setPosition(x, y);
        parent->addChild(clip);
        return clip;
    }
    static eng::Sprite* pictureIn(eng::Node* parent, float x, float y) {
        eng::Sprite* sprite = eng::Sprite::create("Test/switch_on.png");
        sprite->setPosition(x, y);
        parent->addChild(sprite);
        return sprite;
    }
    // Draws a fresh frame on each call and passes on a reference, not a copy, so finish the checks
    // on one frame before asking for the next.
    const std::vector<eng::DrawCommand>& drawn() {
        driver.frames(1);
        return eng::Director::getInstance()->lastFrameCommands();
    }
    static std::string kinds(const std::vector<eng::DrawCommand>& commands) {
        std::string out;
        for (const auto& c : commands) {
            switch (c.kind) {
                case Kind::PushClip:
                    out += "[";
                    break;
                case Kind::PopClip:
                    out += "]";
                    break;
                case Kind::Picture:
                    out += "p";
                    break;
                default:
                    // An unforeseen command shows up as a question mark and fails the comparison
                    // instead of going unnoticed.
                    out += "?";
                    break;
            }
        }
        return out;
    }
};

TEST_F(ClipLayerTest, ClipsToItsRectangleOnScreen) {
    eng::Node* holder = eng::Node::create();
    holder->setPosition(10, 20);
    scene->addChild(holder);
    ClipLayer* clip = clipAt(holder, 100, 50, 200, 120);
    EXPECT_EQ(clip->getClipSize(), eng::Size(200, 120));
    EXPECT_EQ(clip->getContentSize(), eng::Size(200, 120));
    pictureIn(clip, 0, 0);

    const auto& commands = drawn();
    ASSERT_EQ(kinds(commands), "[p]");
    // The clip is in screen coordinates: the holder's (10, 20) plus the layer's (100, 50) gives
    // (110, 70).
    EXPECT_EQ(commands[0].clip, eng::Rect(110, 70, 200, 120));
    EXPECT_FALSE(commands[2].clipActive);

    clip->setClipSize(eng::Size(50, 40));
    clip->setScale(2);
    const auto& scaled = drawn();
    ASSERT_EQ(kinds(scaled), "[p]");
    // Scale enlarges the clip on screen, 50 x 40 times 2 being 100 x 80, while the content size
    // keeps the unscaled figures.
    EXPECT_EQ(scaled[0].clip, eng::Rect(110, 70, 100, 80));
    EXPECT_EQ(clip->getContentSize(), eng::Size(50, 40));
}

TEST_F(ClipLayerTest, NestedClipsIntersectAndTheOuterOneAppliesAgainAfterTheInner) {
    ClipLayer* outer = clipAt(scene, 0, 0, 200, 200);
    ClipLayer* inner = clipAt(outer, 150, 150, 100, 100);
    pictureIn(inner, 10, 10);
    pictureIn(outer, 20, 20)->setZOrder(1);  // drawn after the inner layer

    const auto& commands = drawn();
    ASSERT_EQ(kinds(commands), "[[p]p]");
    EXPECT_EQ(commands[0].clip, eng::Rect(0, 0, 200, 200));
    // The inner layer reaches from 150 to 250 but the outer one ends at 200, so 50 points are left
    // in each direction.
    EXPECT_EQ(commands[1].clip, eng::Rect(150, 150, 50, 50));
    // Command 3 is the inner pop. It carries the rectangle that holds from then on, which is the
    // outer one again; the outer pop at 5 leaves no clip at all.
    EXPECT_TRUE(commands[3].clipActive);
    EXPECT_EQ(commands[3].clip, eng::Rect(0, 0, 200, 200));
    EXPECT_FALSE(commands[5].clipActive);
}

TEST_F(ClipLayerTest, AHiddenClipLayerDrawsNothingAndSetsNoClip) {
    ClipLayer* clip = clipAt(scene, 0, 0, 100, 100);
    pictureIn(clip, 10, 10);
    clip->setVisible(false);
    EXPECT_EQ(kinds(drawn()), "");
}

TEST_F(ClipLayerTest, AListDrawsItsItemsOnlyInsideItsWindowWhereverTheContentIs) {
    MyListView* list = MyListView::create();
    list->initView(200, 254, 200, 50, 10, 1, MyListView::kVertical, 0, nullptr);
    list->setPosition(100, 100);
    scene->addChild(list);
    for (int i = 0; i < 10; ++i) {
        pictureIn(list->getItem(i), 100, 25);
    }
    // Ten items of 50 make 500 points of content, so -246 is 254 - 500, the offset that lines up
    // its top with the window's. At 300 the content lies wholly above the 254-point window, yet
    // all ten pictures are still issued: the clip hides them, not the list.
    const float offsets[] = {-246, -100, 0, 300};
    for (float y : offsets) {
        list->initPositionY(y);
        const auto& commands = drawn();
        ASSERT_EQ(kinds(commands), "[pppppppppp]") << "content at " << y;
        EXPECT_EQ(commands[0].clip, eng::Rect(100, 100, 200, 254));
    }
}

}  // namespace
