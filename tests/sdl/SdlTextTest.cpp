// Labels measured and drawn with SDL_ttf: the ink stays inside the measured
// box, every font name the game uses draws, wrapping keeps lines inside the
// wrap width.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

using eng::Point;
using eng::Size;

// Design columns (x) of the frame's rows y0..y1 that hold ink.
std::vector<int> inkColumns(const eng::Screenshot& shot, int y0, int y1) {
    std::vector<int> columns;
    for (int x = 0; x < 800; ++x) {
        for (int y = y0; y < y1; ++y) {
            if (sdltest::hasInk(
                    sdltest::atDesign(shot, static_cast<float>(x), static_cast<float>(y)))) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

class SdlTextTest : public sdltest::SdlTest {
protected:
    void SetUp() override {
        useOffscreen();
        ASSERT_TRUE(backend_->fonts().available()) << "WenQuanYi Micro Hei is not installed";
    }

    // A label with its lower-left corner at `at`.
    eng::LabelTTF* label(const std::string& text, const std::string& font, float size,
                         const Point& at, const Size& box = Size()) {
        eng::LabelTTF* l =
            box.width > 0 ? eng::LabelTTF::create(text, font, size, box, eng::TextAlignment::Left)
                          : eng::LabelTTF::create(text, font, size);
        l->setAnchorPoint(Point(0, 0));
        l->setPosition(at);
        scene()->addChild(l);
        return l;
    }
};

TEST_F(SdlTextTest, LabelHasInkWhereItsTextIsAndNoneBeyondItsMeasuredWidth) {
    struct Case {
        const char* text;
        const char* font;
        float size;
    };
    const Case cases[] = {
        {"Hello, world", "Arial", 24},
        {"WWWWWW", "Arial-BoldMT", 30},
        {"\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x85\x89\xE4\xB8\xB4", "Thonburi", 28},  // 欢迎光临
        {"\xE9\x87\x91\xE5\xB8\x81 x 100", "Thonburi-Bold", 20},               // 金币 x 100
        {"Bord", "Thonburi-Bord", 22},
        {"ok", "SomeFontTheGameNeverShips", 26},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        eng::LabelTTF* l = label(c.text, c.font, c.size, Point(100, 200));
        Size size = l->getContentSize();
        eng::Screenshot shot = drawFrame();
        SCOPED_TRACE(testing::Message()
                     << c.font << " \"" << c.text << "\" " << size.width << " x " << size.height);
        EXPECT_GT(size.height, c.size * 0.9f);
        std::vector<int> ink = inkColumns(shot, 190, static_cast<int>(210 + size.height));
        ASSERT_FALSE(ink.empty()) << "no ink at all";
        EXPECT_GE(ink.front(), 100);
        EXPECT_LE(ink.back(), 100 + size.width);
        // The ink spans most of the measured width: the measure fits the text.
        EXPECT_GE(ink.back() - ink.front(), size.width * 0.8f);
        // Nothing above or below the label's box.
        EXPECT_TRUE(inkColumns(shot, static_cast<int>(201 + size.height), 300).empty());
        EXPECT_TRUE(inkColumns(shot, 150, 199).empty());
    }
}

TEST_F(SdlTextTest, WrappedLinesStayInsideTheWrapWidthAndEachLineIsDrawn) {
    struct Case {
        const char* text;
        float wrap;
        size_t minLines;
    };
    const Case cases[] = {
        {"the quick brown fox jumps over the lazy dog", 120, 3},
        {"\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x85\x89\xE4\xB8\xB4\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x85\x89"
         "\xE4\xB8\xB4",  // eight CJK characters, no spaces
         70, 3},
        {"first\nsecond line", 400, 2},
        {"averyveryverylongwordwithoutanyspace", 90, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::TextLayout layout = backend_->layoutText(c.text, "Arial", 20, c.wrap);
        ASSERT_GE(layout.lines.size(), c.minLines);
        ASSERT_EQ(layout.lineWidths.size(), layout.lines.size());
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_LE(layout.lineWidths[i], c.wrap) << "line " << i << ": " << layout.lines[i];
        }

        scene()->removeAllChildren();
        eng::LabelTTF* l = label(c.text, "Arial", 20, Point(100, 100), Size(c.wrap, 0));
        ASSERT_EQ(l->getContentSize().height, layout.size.height);
        eng::Screenshot shot = drawFrame();
        std::vector<int> ink = inkColumns(shot, 90, 400);
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.front(), 100);
        EXPECT_LE(ink.back(), 100 + c.wrap);
        // Each line's band, from the top of the label down, holds ink.
        float top = 100 + layout.size.height;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            int bandTop = static_cast<int>(top - static_cast<float>(i) * layout.lineHeight);
            int bandBottom = static_cast<int>(bandTop - layout.lineHeight);
            EXPECT_FALSE(inkColumns(shot, bandBottom + 1, bandTop).empty()) << "line " << i;
        }
    }
}

TEST_F(SdlTextTest, BoldNamesOfTheGameGetTheBoldStyle) {
    struct Case {
        const char* name;
        bool bold;
    };
    const Case cases[] = {{"Arial", false},        {"Arial-BoldMT", true},  {"Thonburi", false},
                          {"Thonburi-Bold", true}, {"Thonburi-Bord", true}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(eng::SdlFonts::isBoldName(c.name), c.bold) << c.name;
    }
    // Bold ink is heavier: more lit pixels for the same text.
    auto litPixels = [this](const char* font) {
        scene()->removeAllChildren();
        label("Bold or not", font, 24, Point(100, 200));
        eng::Screenshot shot = drawFrame();
        int lit = 0;
        for (int y = 190; y < 240; ++y) {
            for (int x = 90; x < 400; ++x) {
                lit += sdltest::hasInk(sdltest::atDesign(shot, x, y)) ? 1 : 0;
            }
        }
        return lit;
    };
    EXPECT_GT(litPixels("Thonburi-Bold"), litPixels("Thonburi"));
}

// The strongest ink (the largest channel sum) in a design rectangle.
eng::Color4B strongestInk(const eng::Screenshot& shot, int x0, int y0, int x1, int y1) {
    eng::Color4B best(0, 0, 0, 255);
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            eng::Color4B c = sdltest::atDesign(shot, static_cast<float>(x), static_cast<float>(y));
            if (c.r + c.g + c.b > best.r + best.g + best.b) {
                best = c;
            }
        }
    }
    return best;
}

// One label changed step by step: each change shows on the next frame, a new
// colour or opacity on the text already drawn, a new text or size in place of
// it.
TEST_F(SdlTextTest, ColourOpacityTextAndSizeChangesShowOnTheNextFrame) {
    eng::LabelTTF* l = label("WWWW", "Arial", 30, Point(100, 200));
    const float width = l->getContentSize().width;
    const float height = l->getContentSize().height;
    struct Step {
        const char* what;
        std::function<void()> change;
        eng::Color4B ink;  // the strongest, within 8 a channel
    };
    const Step steps[] = {
        {"as made", [] {}, eng::Color4B(255, 255, 255, 255)},
        {"red", [&] { l->setColor(eng::Color3B(255, 0, 0)); }, eng::Color4B(255, 0, 0, 255)},
        {"half opaque", [&] { l->setOpacity(128); }, eng::Color4B(128, 0, 0, 255)},
        {"green again opaque",
         [&] {
             l->setColor(eng::Color3B(0, 255, 0));
             l->setOpacity(255);
         },
         eng::Color4B(0, 255, 0, 255)},
        {"shorter text", [&] { l->setString("W"); }, eng::Color4B(0, 255, 0, 255)},
        {"larger", [&] { l->setFontSize(60); }, eng::Color4B(0, 255, 0, 255)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        eng::Screenshot shot = drawFrame();
        EXPECT_TRUE(sdltest::sameColour(strongestInk(shot, 100, 200, 400, 300), step.ink, 8));
        std::vector<int> ink = inkColumns(shot, 195, 300);
        ASSERT_FALSE(ink.empty());
        EXPECT_LE(ink.back(), 100 + l->getContentSize().width);
        const bool shortened = l->getString() == "W";
        if (shortened) {
            EXPECT_LT(ink.back(), 100 + width / 2) << "the old text still shows";
        }
        // Ink above the first size's box only once the text is larger.
        EXPECT_EQ(!inkColumns(shot, static_cast<int>(205 + height), 300).empty(),
                  l->getFontSize() > 30);
    }
}

}  // namespace
