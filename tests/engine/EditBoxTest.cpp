// The engine's edit box: a tap attaches it and opens the keyboard, typing and
// deleting through the input method within a length in characters, the
// delegate's four hooks, the placeholder, and the stretched background.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/InputMethod.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/EditBoxDelegate.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/TouchRecorder.h"

namespace {

using eng::EditBox;
using eng::Point;
using eng::Rect;
using eng::Size;
using Journal = std::vector<std::string>;

const char* const kBackground = "Test/edit_bg.png";  // 60 x 30

// Turns the delegate's hooks into strings. "changed" carries the text handed to the hook, while
// "return" asks the box itself, so the two also show that the box is up to date when it reports.
class JournalDelegate : public eng::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { journal.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { journal.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        journal.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox* box) override { journal.push_back("return:" + box->getText()); }
    // Swapping empties the journal, so each check sees only what happened since the last one.
    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }
    Journal journal;
};

// Puts one box in a running scene with a touch recorder beside it that shows which touches the box
// let through. The scene, recorder and box are plain pointers kept alive by the scene graph, so a
// test that removes the box must retain it first.
class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = driver_.runScene(eng::Scene::create());
        behind_ = testsupport::TouchRecorder::make();
        scene_->addChild(behind_);
        box_ = EditBox::create(Size(200, 40), eng::Scale9Sprite::create(kBackground));
        ASSERT_NE(box_, nullptr);
        box_->setPosition(Point(400, 240));  // spans 300..500 x 220..260
        box_->setPlaceHolder("say something");
        box_->setMaxLength(15);
        box_->setInputMode(EditBox::InputMode::SingleLine);
        box_->setReturnType(EditBox::ReturnType::Send);
        // The tests rely on the box being offered a touch before the recorder, so that a touch it
        // claims never arrives there.
        box_->setTouchPriority(-51);
        box_->setDelegate(&delegate_);
        scene_->addChild(box_);
        driver_.frames(1);
    }
    // delegate_ is declared after driver_ and so is destroyed first. A box still open when the
    // driver takes the scene down would report its end to a dead delegate unless it is unhooked
    // here.
    void TearDown() override { box_->setDelegate(nullptr); }

    // Taps near the box's top left corner and drops the "begin" entry, so a test's journal starts
    // with its own actions.
    void openByTap() {
        driver_.tap(310, 250);
        ASSERT_TRUE(box_->isEditing());
        delegate_.take();
    }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
    testsupport::TouchRecorder* behind_ = nullptr;
    EditBox* box_ = nullptr;
    JournalDelegate delegate_;
};

TEST_F(EditBoxTest, ATapInsideOpensTheKeyboardAndOneOutsideClosesItAndPassesOn) {
    eng::SoftKeyboard& keyboard = eng::SoftKeyboard::getInstance();
    driver_.type("lost");
    EXPECT_EQ(box_->getText(), "") << "nothing reaches a box that is not attached";

    driver_.tap(310, 250);
    EXPECT_TRUE(box_->isEditing());
    EXPECT_TRUE(keyboard.isOpen());
    // The keyboard keeps the box's enum values as plain integers, hence the casts.
    EXPECT_EQ(keyboard.keyboardType(), static_cast<int>(EditBox::InputMode::SingleLine));
    EXPECT_EQ(keyboard.returnType(), static_cast<int>(EditBox::ReturnType::Send));
    // The field is given by its lower left corner in design points: 400 - 200 / 2 and 240 - 40 /
    // 2.
    EXPECT_EQ(keyboard.fieldRect().origin, Point(300, 220));
    EXPECT_TRUE(behind_->began.empty()) << "the box claims a touch inside it";

    driver_.tap(100, 100);
    EXPECT_FALSE(box_->isEditing());
    EXPECT_FALSE(keyboard.isOpen());
    EXPECT_EQ(behind_->began.size(), 1u) << "a touch outside goes on";
    // No "changed" entry: the text typed before the tap did not reach the delegate either.
    EXPECT_EQ(delegate_.take(), (Journal{"begin", "end"}));
}

TEST_F(EditBoxTest, TypedTextKeepsAtMostTheLengthInWholeCharacters) {
    // Fifteen characters but 45 bytes in UTF-8, so a limit counted in bytes would keep only the
    // first five.
    const std::string han15 = "一二三四五六七八九十甲乙丙丁戊";
    const struct {
        const char* what;
        // Each piece is a separate call to the input method, so the limit has to hold across calls
        // and not just within one.
        std::vector<std::string> pieces;
        std::string text;
    } cases[] = {
        {"fifteen Chinese characters and one more", {han15 + "己"}, han15},
        {"piece by piece past the limit", {"一二三四五六七八九十", "甲乙丙丁戊己庚"}, han15},
        {"ASCII and Chinese count alike", {"abcdefghij", "一二三四五六"}, "abcdefghij一二三四五"},
        {"half a character at a piece's end is dropped", {"ab\xe4\xb8"}, "ab"},
        {"a line break ends the piece", {"one\ntwo"}, "one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one box, and text left from the case before would use up part of the
        // fifteen characters.
        box_->setText("");
        openByTap();
        for (const std::string& piece : c.pieces) {
            driver_.type(piece);
        }
        EXPECT_EQ(box_->getText(), c.text);
        EXPECT_EQ(box_->getLabel()->getString(), c.text);
        // Closes the box if it is still open, so the next case starts from a detached one.
        driver_.tap(100, 100);
    }
}

TEST_F(EditBoxTest, DeletingAndReturnReachTheDelegate) {
    openByTap();
    driver_.type("好a");
    driver_.deleteBackward();
    driver_.deleteBackward();
    // The box is empty by now, so this delete reports nothing: the journal holds a single
    // "changed:" without text. The delete before it removed 好 whole, all three of its bytes.
    driver_.deleteBackward();
    driver_.type("发送");
    driver_.pressReturn();
    EXPECT_EQ(delegate_.take(), (Journal{"changed:好a", "changed:好", "changed:", "changed:发送",
                                         "return:发送", "end"}));
    EXPECT_FALSE(box_->isEditing());
    EXPECT_FALSE(eng::SoftKeyboard::getInstance().isOpen());

    openByTap();
    // The letter goes in before the line break acts as return, and the text of the first session
    // is still there to be added to.
    driver_.type("x\n");
    EXPECT_EQ(delegate_.take(), (Journal{"changed:发送x", "return:发送x", "end"}));
}

TEST_F(EditBoxTest, AnEmptyBoxShowsThePlaceholderInItsColour) {
    box_->setFontColor(eng::Color3B(0, 0, 0));
    box_->setPlaceholderFontColor(eng::Color3B(120, 120, 120));
    EXPECT_EQ(box_->getLabel()->getString(), "say something");
    // The label serves both purposes, so its colour has to change along with its string.
    EXPECT_EQ(box_->getLabel()->getColor(), eng::Color3B(120, 120, 120));
    // Seventeen characters, of which the last two are cut.
    box_->setText("一二三四五六七八九十甲乙丙丁戊己庚");
    EXPECT_EQ(box_->getText(), "一二三四五六七八九十甲乙丙丁戊") << "set text keeps the limit";
    EXPECT_EQ(box_->getLabel()->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_TRUE(delegate_.take().empty()) << "setting the text tells no one";
}

TEST_F(EditBoxTest, LeavingTheSceneDetachesTheBox) {
    openByTap();
    // Removal drops the scene's reference; this one keeps the box alive for the checks below.
    box_->retain();
    box_->removeFromParent();
    EXPECT_FALSE(box_->isEditing());
    EXPECT_FALSE(eng::SoftKeyboard::getInstance().isOpen());
    // Leaving the scene ends editing just as a tap outside does, and the delegate hears of it.
    EXPECT_EQ(delegate_.take(), (Journal{"end"}));
    driver_.type("late");
    EXPECT_EQ(box_->getText(), "");
    // Back in the scene before the test lets go, so that box_ is still valid in TearDown.
    scene_->addChild(box_);
    box_->release();
}

// Corners keep their size, the middle stretches; too small a size squeezes
// the corners alike.
TEST(Scale9SpriteTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    EXPECT_EQ(eng::Scale9Sprite::create("Test/no_such_picture.png"), nullptr);
    // The 60 x 30 picture is cut into thirds of 20 x 10. At 200 x 40 the middle gets 200 - 2 * 20
    // = 160 by 40 - 2 * 10 = 20. At 20 x 10 the corners would need 40 x 20, so they are halved to
    // 10 x 5 and nothing is left between them.
    const struct {
        Size size;
        Rect bottomLeft;  // part 6, in the sprite's space
        Rect centre;      // part 4
        Rect topRight;    // part 2
    } cases[] = {
        {Size(60, 30), Rect(0, 0, 20, 10), Rect(20, 10, 20, 10), Rect(40, 20, 20, 10)},
        {Size(200, 40), Rect(0, 0, 20, 10), Rect(20, 10, 160, 20), Rect(180, 30, 20, 10)},
        {Size(20, 10), Rect(0, 0, 10, 5), Rect(10, 5, 0, 0), Rect(10, 5, 10, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width);
        eng::Scale9Sprite* sprite = eng::Scale9Sprite::create(kBackground);
        ASSERT_NE(sprite, nullptr);
        sprite->setPreferredSize(c.size);
        scene->addChild(sprite);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        // The parts are tagged row by row from the top left: 2 is top right, 4 the centre, 6
        // bottom left and 8 bottom right.
        EXPECT_EQ(sprite->getChildByTag(6)->boundingBox(), c.bottomLeft);
        EXPECT_EQ(sprite->getChildByTag(2)->boundingBox(), c.topRight);
        if (c.centre.size.width > 0) {
            EXPECT_EQ(sprite->getChildByTag(4)->boundingBox(), c.centre);
        } else {
            // A centre with no area is hidden, not drawn at zero size.
            EXPECT_FALSE(sprite->getChildByTag(4)->isVisible());
        }
        sprite->removeFromParent();
    }
}

// A frame of a sheet stretches like a picture of its own, cut from the frame's
// area of the sheet.
TEST(Scale9SpriteTest, AFrameIsCutFromItsAreaOfTheSheet) {
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    EXPECT_EQ(eng::Scale9Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    // The sheet's frames must be in the cache before a sprite can be created from one by name.
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Test/test_sheet.plist");
    // test_b.png: 64 x 32 at (64, 0) of the sheet.
    eng::Scale9Sprite* sprite =
        eng::Scale9Sprite::createWithSpriteFrameName("test_b.png", Rect(16, 8, 32, 16));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    sprite->setPreferredSize(Size(100, 50));
    scene->addChild(sprite);
    // Picture rectangles count down from the top of the sheet, placed ones up from the bottom of
    // the sprite. Part 0 is cut at the frame's corner (64, 0) and lands at y 50 - 8 = 42. The
    // borders are 16 wide and 8 high, so the centre stretches to 100 - 32 = 68 by 50 - 16 = 34.
    const struct {
        int part;
        Rect picture;  // of the sheet
        Rect placed;   // in the sprite's space
    } cases[] = {
        {0, Rect(64, 0, 16, 8), Rect(0, 42, 16, 8)},
        {4, Rect(80, 8, 32, 16), Rect(16, 8, 68, 34)},
        {8, Rect(112, 24, 16, 8), Rect(84, 0, 16, 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        // Only a sprite has a texture rectangle to check; the cast gives null if the part is
        // missing or of another type.
        auto* part = dynamic_cast<eng::Sprite*>(sprite->getChildByTag(c.part));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getTextureRect(), c.picture);
        EXPECT_EQ(part->boundingBox(), c.placed);
    }
}

}  // namespace
