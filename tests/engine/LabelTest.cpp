#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/null/NullBackend.h"
#include "engine/core/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

// Expected sizes follow the null backend's text rule: an ASCII character is
// half the font size wide, any other character the full size, a line 1.25 x
// the size high.

namespace {

using eng::DrawCommand;
using eng::Point;
using eng::Rect;
using eng::Size;
using eng::TextAlignment;
using eng::VerticalTextAlignment;

std::vector<DrawCommand> drawn(DrawCommand::Kind kind) {
    return testsupport::lastFrameCommandsOf(kind);
}

std::string printed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += "[" + line + "]";
    }
    return out;
}

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = driver_.runScene(eng::Scene::create()); }

    // Puts a node on screen and draws one frame.
    template <class T>
    T* show(T* node, Point at = Point(400, 240)) {
        node->setPosition(at);
        scene_->addChild(node);
        driver_.frames(1);
        return node;
    }
    void redraw() { driver_.frames(1); }

    // The one text command of the last frame.
    DrawCommand text() {
        auto commands = drawn(DrawCommand::Kind::Text);
        EXPECT_EQ(commands.size(), 1u) << driver_.dump();
        return commands.empty() ? DrawCommand() : commands.front();
    }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
};

// A backend that counts how often text is laid out.
class CountingBackend : public eng::NullBackend {
public:
    eng::TextLayout layoutText(const std::string& text, const std::string& fontName, float fontSize,
                               float wrapWidth) override {
        ++layouts;
        return NullBackend::layoutText(text, fontName, fontSize, wrapWidth);
    }
    int layouts = 0;
};

// --- LabelTTF ---

using LabelTTFTest = LabelTest;

TEST_F(LabelTTFTest, KeepsItsFontNameAndSizeAndDrawsWithThem) {
    auto* label = show(eng::LabelTTF::create("Hi", "Marker Felt", 24));
    EXPECT_EQ(label->getFontName(), "Marker Felt");
    EXPECT_EQ(label->getFontSize(), 24);
    DrawCommand cmd = text();
    EXPECT_EQ(cmd.fontName(), "Marker Felt");
    EXPECT_EQ(cmd.fontSize, 24);
    EXPECT_EQ(cmd.lineHeight, 30);
    EXPECT_EQ(printed(cmd.lines()), "[Hi]");

    label->setFontName("Droid Sans");
    label->setFontSize(40);
    redraw();
    EXPECT_EQ(label->getFontName(), "Droid Sans");
    EXPECT_EQ(label->getContentSize(), Size(40, 50));
    cmd = text();
    EXPECT_EQ(cmd.fontName(), "Droid Sans");
    EXPECT_EQ(cmd.fontSize, 40);
    EXPECT_EQ(cmd.lineHeight, 50);
}

TEST_F(LabelTTFTest, MeasuresItsTextWithoutDimensions) {
    struct Case {
        const char* text;
        float fontSize;
        Size expected;
    };
    const Case cases[] = {
        {"Hello", 20, Size(50, 25)},
        {"你好世界", 20, Size(80, 25)},
        {"牌局ab", 16, Size(48, 20)},
        {"ab\ncdef", 10, Size(20, 25)},  // two lines, the wider one counts
    };
    for (const Case& c : cases) {
        auto* label = eng::LabelTTF::create(c.text, "Arial", c.fontSize);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.text;
    }
}

TEST_F(LabelTTFTest, IsCentredOnItsPosition) {
    auto* label = show(eng::LabelTTF::create("Hello", "Arial", 20), Point(400, 240));
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(label->boundingBox(), Rect(375, 227.5f, 50, 25));
    DrawCommand cmd = text();
    EXPECT_EQ(cmd.transform.apply(Point(0, 0)), Point(375, 227.5f));
    EXPECT_EQ(cmd.size, Size(50, 25));
}

TEST_F(LabelTTFTest, WrapsAtTheWidthOfItsDimensions) {
    struct Case {
        const char* text;
        float wrapWidth;
        const char* lines;
    };
    // Font size 20: ASCII 10 wide, others 20.
    const Case cases[] = {
        {"the quick brown fox", 100, "[the quick][brown fox]"},  // breaks at the last space
        {"你好世界", 50, "[你好][世界]"},
        {"你好世界", 80, "[你好世界]"},    // fits exactly
        {"abcdefgh", 40, "[abcd][efgh]"},  // no space: before the overflow
        {"ok 你好世界", 60, "[ok][你好世][界]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene_->removeAllChildren();
        auto* label = show(
            eng::LabelTTF::create(c.text, "Arial", 20, Size(c.wrapWidth, 0), TextAlignment::Left));
        DrawCommand cmd = text();
        EXPECT_EQ(printed(cmd.lines()), c.lines);
        EXPECT_EQ(label->getContentSize(),
                  Size(c.wrapWidth, 25 * static_cast<float>(cmd.lines().size())));
    }
}

TEST_F(LabelTTFTest, DimensionsOverrideTheMeasuredSize) {
    struct Case {
        Size dimensions;
        Size expected;
    };
    const Case cases[] = {
        {Size(300, 120), Size(300, 120)},
        {Size(300, 0), Size(300, 25)},  // a zero height takes the text's
        {Size(0, 0), Size(80, 25)},
        {Size(50, 0), Size(50, 50)},   // wrapped onto two lines
        {Size(50, 30), Size(50, 30)},  // a box smaller than the text stays the box
    };
    for (const Case& c : cases) {
        auto* label =
            eng::LabelTTF::create("你好世界", "Arial", 20, c.dimensions, TextAlignment::Center);
        EXPECT_EQ(label->getContentSize(), c.expected)
            << c.dimensions.width << "x" << c.dimensions.height;
    }

    auto* label = eng::LabelTTF::create("你好世界", "Arial", 20);
    label->setDimensions(Size(50, 0));
    EXPECT_EQ(label->getContentSize(), Size(50, 50));
    label->setDimensions(Size());
    EXPECT_EQ(label->getContentSize(), Size(80, 25));
}

TEST_F(LabelTTFTest, CarriesItsHorizontalAlignmentToTheDrawCommand) {
    struct Case {
        TextAlignment alignment;
        int drawn;
    };
    const Case cases[] = {
        {TextAlignment::Left, 0}, {TextAlignment::Center, 1}, {TextAlignment::Right, 2}};
    auto* label =
        show(eng::LabelTTF::create("Hi", "Arial", 20, Size(200, 0), TextAlignment::Right));
    EXPECT_EQ(text().horizontalAlignment, 2);
    for (const Case& c : cases) {
        label->setHorizontalAlignment(c.alignment);
        redraw();
        EXPECT_EQ(label->getHorizontalAlignment(), c.alignment);
        DrawCommand cmd = text();
        EXPECT_EQ(cmd.horizontalAlignment, c.drawn);
        EXPECT_EQ(cmd.size.width, 200) << "lines align within the box's width";
    }
}

TEST_F(LabelTTFTest, PlacesItsTextInItsBoxByVerticalAlignment) {
    struct Case {
        VerticalTextAlignment alignment;
        float textBottom;  // above the box's bottom edge
    };
    // A 200 x 100 box around one 25-high line.
    const Case cases[] = {{VerticalTextAlignment::Top, 75},
                          {VerticalTextAlignment::Center, 37.5f},
                          {VerticalTextAlignment::Bottom, 0}};
    auto* label = show(eng::LabelTTF::create("Hi", "Arial", 20, Size(200, 100), TextAlignment::Left,
                                             VerticalTextAlignment::Bottom),
                       Point(400, 240));
    const Point boxCorner(300, 190);
    for (const Case& c : cases) {
        label->setVerticalAlignment(c.alignment);
        redraw();
        DrawCommand cmd = text();
        EXPECT_EQ(cmd.transform.apply(Point(0, 0)), boxCorner + Point(0, c.textBottom))
            << static_cast<int>(c.alignment);
        EXPECT_EQ(cmd.size, Size(200, 25));
    }
}

TEST_F(LabelTTFTest, SetStringRemeasuresAndIsFoundByItsNewText) {
    auto* label = show(eng::LabelTTF::create("Hi", "Arial", 20));
    EXPECT_EQ(label->getContentSize(), Size(20, 25));
    EXPECT_EQ(driver_.findByText("Hi"), label);

    label->setString("Hello world");
    redraw();
    EXPECT_EQ(label->getString(), "Hello world");
    EXPECT_EQ(label->getContentSize(), Size(110, 25));
    EXPECT_EQ(driver_.findByText("Hello world"), label) << driver_.dump();
    EXPECT_EQ(driver_.findByText("Hi"), nullptr);
    EXPECT_EQ(printed(text().lines()), "[Hello world]");

    label->setString("");
    redraw();
    EXPECT_EQ(label->getContentSize().width, 0);
    EXPECT_TRUE(drawn(DrawCommand::Kind::Text).empty()) << "an empty label draws nothing";
}

TEST_F(LabelTTFTest, DrawsInItsColourAndOpacity) {
    auto* label = show(eng::LabelTTF::create("Hi", "Arial", 20));
    label->setColor(eng::Color3B(255, 200, 0));
    label->setOpacity(128);
    redraw();
    DrawCommand cmd = text();
    EXPECT_EQ(cmd.color, eng::Color3B(255, 200, 0));
    EXPECT_EQ(cmd.opacity, 128);
}

TEST(LabelTTFLayout, LaysOutOnlyWhenSomethingChanges) {
    CountingBackend backend;  // outlives the driver, which resets the director
    testsupport::HeadlessDriver driver;
    eng::Director::getInstance()->setBackend(&backend);
    eng::Scene* scene = driver.runScene(eng::Scene::create());

    auto* label = eng::LabelTTF::create("Hi", "Arial", 20, Size(100, 0), TextAlignment::Left);
    scene->addChild(label);
    EXPECT_EQ(backend.layouts, 1);
    driver.frames(5);
    label->setString("Hi");
    label->setFontName("Arial");
    label->setFontSize(20);
    label->setDimensions(Size(100, 0));
    label->setHorizontalAlignment(TextAlignment::Right);
    label->setVerticalAlignment(VerticalTextAlignment::Center);
    driver.frames(1);
    EXPECT_EQ(backend.layouts, 1) << "drawing and unchanged settings reuse the layout";

    label->setString("Hello");
    EXPECT_EQ(backend.layouts, 2);
    label->setFontName("Droid Sans");
    EXPECT_EQ(backend.layouts, 3);
    label->setFontSize(22);
    EXPECT_EQ(backend.layouts, 4);
    label->setDimensions(Size(60, 0));
    EXPECT_EQ(backend.layouts, 5);
}

// --- LabelAtlas ---

using LabelAtlasTest = LabelTest;

// Test/digits.png: 120 x 16, ten 12 x 16 cells "0".."9" in one row.
// Test/letters.png: 48 x 32, two rows of four 12 x 16 cells "A".."H".

TEST_F(LabelAtlasTest, IsOneCellPerCharacterWide) {
    struct Case {
        const char* text;
        Size expected;
    };
    const Case cases[] = {{"0123", Size(48, 16)}, {"7", Size(12, 16)}, {"", Size(0, 16)}};
    for (const Case& c : cases) {
        auto* label = eng::LabelAtlas::create(c.text, "Test/digits.png", 12, 16, '0');
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.text;
    }
}

TEST_F(LabelAtlasTest, DrawsEachCharacterFromItsCell) {
    auto* label =
        show(eng::LabelAtlas::create("3071", "Test/digits.png", 12, 16, '0'), Point(100, 50));
    auto pictures = drawn(DrawCommand::Kind::Picture);
    ASSERT_EQ(pictures.size(), 4u) << driver_.dump();
    const float cellX[] = {36, 0, 84, 12};
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].sourceRect, Rect(cellX[i], 0, 12, 16));
        EXPECT_EQ(pictures[i].size, Size(12, 16));
        EXPECT_EQ(pictures[i].transform.apply(Point(0, 0)),
                  label->convertToWorldSpace(Point(12 * static_cast<float>(i), 0)));
        EXPECT_NE(pictures[i].picture().find("Test/digits.png"), std::string::npos);
    }
}

TEST_F(LabelAtlasTest, TakesCellsRowByRow) {
    show(eng::LabelAtlas::create("AEHD", "Test/letters.png", 12, 16, 'A'));
    auto pictures = drawn(DrawCommand::Kind::Picture);
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].sourceRect, Rect(0, 0, 12, 16));
    EXPECT_EQ(pictures[1].sourceRect, Rect(0, 16, 12, 16));
    EXPECT_EQ(pictures[2].sourceRect, Rect(36, 16, 12, 16));
    EXPECT_EQ(pictures[3].sourceRect, Rect(36, 0, 12, 16));
}

TEST_F(LabelAtlasTest, CharacterOutsideTheMapKeepsItsPlaceButShowsNothing) {
    // '/' comes before '0', ':' after '9'.
    auto* label =
        show(eng::LabelAtlas::create("1/:2", "Test/digits.png", 12, 16, '0'), Point(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(48, 16));
    auto pictures = drawn(DrawCommand::Kind::Picture);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].sourceRect.origin.x, 12);
    EXPECT_EQ(pictures[1].sourceRect.origin.x, 24);
    EXPECT_EQ(pictures[1].transform.apply(Point(0, 0)), Point(36, 0));
}

TEST_F(LabelAtlasTest, SetStringRemeasuresAndRedraws) {
    auto* label = show(eng::LabelAtlas::create("1", "Test/digits.png", 12, 16, '0'));
    EXPECT_EQ(driver_.findByText("1"), label);
    label->setString("250");
    redraw();
    EXPECT_EQ(label->getString(), "250");
    EXPECT_EQ(label->getContentSize(), Size(36, 16));
    EXPECT_EQ(driver_.findByText("250"), label) << driver_.dump();
    EXPECT_EQ(drawn(DrawCommand::Kind::Picture).size(), 3u);
}

TEST_F(LabelAtlasTest, MissingPictureOrEmptyCellGivesNull) {
    EXPECT_EQ(eng::LabelAtlas::create("1", "Test/no_such_map.png", 12, 16, '0'), nullptr);
    EXPECT_EQ(eng::LabelAtlas::create("1", "Test/digits.png", 0, 16, '0'), nullptr);
    EXPECT_EQ(eng::LabelAtlas::create("1", "Test/digits.png", 12, 0, '0'), nullptr);
}

}  // namespace
