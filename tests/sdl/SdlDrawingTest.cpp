// Pixels of small scenes drawn off-screen by the SDL backend.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

using eng::Color4B;
using eng::Point;
using eng::Rect;
using sdltest::atDesign;
using sdltest::sameColour;

// Expected colours have alpha 255 because they describe the finished frame, where anything
// translucent has already been blended over the background.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Clips what its children draw to its own box.
class ClipNode : public eng::Node {
public:
    // The node is handed to the autorelease pool, so callers add it to a parent and do not release
    // it themselves.
    static ClipNode* create(const Rect& box) {
        auto* node = new ClipNode();
        node->setPosition(box.origin);
        node->setContentSize(box.size);
        node->autorelease();
        return node;
    }
    // The clip needs the node's full transform to the world, so it is worked out here. Node::visit
    // still gets parentToWorld, because it applies the node's own transform itself; passing
    // toWorld would move the children twice.
    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentToWorld,
               float parentOpacity) override {
        eng::AffineTransform toWorld = parentToWorld.after(nodeToParentTransform());
        // The box starts at (0, 0) in the node's own space, since its origin is already in the
        // transform. A box of (100, 100, 100, 100) under the scene becomes the world rectangle
        // 100..200 on both axes.
        renderer.pushClip(toWorld.apply(Rect(0, 0, contentSize_.width, contentSize_.height)));
        Node::visit(renderer, parentToWorld, parentOpacity);
        // Each push needs its pop after the children are drawn, or the clip would also cut the
        // siblings drawn later.
        renderer.popClip();
    }
};

// The helpers return objects that are not yet in the scene; a test must add a sprite to the scene
// before drawFrame for it to show.
class SdlDrawingTest : public sdltest::SdlTest {
protected:
    void SetUp() override { useOffscreen(); }

    // A sprite of one colour, its lower-left corner at `at`.
    eng::Sprite* square(const std::string& name, const Color4B& colour, float size,
                        const Point& at) {
        // The size is cut to whole pixels for the picture, so pass whole numbers if the probes
        // depend on the edges.
        eng::Sprite* sprite = eng::Sprite::create(
            writePicture(name, static_cast<int>(size), static_cast<int>(size), colour));
        // EXPECT is used because an ASSERT macro returns without a value and so cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(at);
        return sprite;
    }

    eng::ShaderProgram* greyProgram() {
        eng::ShaderProgram* program = eng::ShaderProgram::createGrey();
        EXPECT_TRUE(program && program->isLinked());
        return program;
    }
};

TEST_F(SdlDrawingTest, ColourLayerFillsItsRectangleWithItsColourAndOpacity) {
    struct Case {
        Color4B colour;
        Color4B expected;  // over the black background
    };
    // Blending over black scales each channel by alpha / 255: 200 x 128 / 255 gives 100 and 100 x
    // 128 / 255 gives 50. Alpha 0 leaves the background as it was.
    const Case cases[] = {
        {Color4B(200, 40, 10, 255), Color4B(200, 40, 10, 255)},
        {Color4B(200, 100, 0, 128), Color4B(100, 50, 0, 255)},
        {Color4B(255, 255, 255, 0), kBlack},
    };
    for (const Case& c : cases) {
        // Without this the layer of the previous case would lie under the new one and show through
        // the translucent colours.
        scene()->removeAllChildren();
        eng::LayerColor* layer = eng::LayerColor::create(c.colour, 200, 100);
        layer->setPosition(Point(100, 100));
        scene()->addChild(layer);
        eng::Screenshot shot = drawFrame();
        SCOPED_TRACE(testing::Message() << "alpha " << int(c.colour.a));
        // The layer covers x 100..300 and y 100..200. The first two probes lie in its interior and
        // near its upper right corner; the last two are 10 points past its left and top edges.
        EXPECT_TRUE(sameColour(atDesign(shot, 150, 150), c.expected));
        EXPECT_TRUE(sameColour(atDesign(shot, 290, 190), c.expected));
        EXPECT_TRUE(sameColour(atDesign(shot, 90, 150), kBlack));
        EXPECT_TRUE(sameColour(atDesign(shot, 150, 210), kBlack));
    }
}

TEST_F(SdlDrawingTest, SpriteInsideAClipIsCutOutsideIt) {
    ClipNode* clip = ClipNode::create(Rect(100, 100, 100, 100));
    clip->addChild(square("red.png", kRed, 200, Point(0, 0)));  // covers 100..300
    scene()->addChild(clip);
    eng::Screenshot shot = drawFrame();
    EXPECT_TRUE(sameColour(atDesign(shot, 110, 110), kRed));
    EXPECT_TRUE(sameColour(atDesign(shot, 190, 190), kRed));
    // This point and the two after it lie within the red sprite but past the clip's limit of 200,
    // so black here can come only from the clip.
    EXPECT_TRUE(sameColour(atDesign(shot, 210, 150), kBlack));
    EXPECT_TRUE(sameColour(atDesign(shot, 150, 210), kBlack));
    EXPECT_TRUE(sameColour(atDesign(shot, 290, 290), kBlack));
}

TEST_F(SdlDrawingTest, NestedClipsShowOnlyTheirIntersection) {
    struct Case {
        const char* what;
        Rect inner;  // in the outer clip's space; the outer clip is (100,100)-(300,300)
        Point probe;
        bool shown;
    };
    // The first inner box starts at 100 + 100 = 200 and reaches 400 in design space, so it shares
    // 200..300 with the outer clip. The disjoint one spans 400..500, past the outer clip's edge at
    // 300, so nothing may show in either box.
    const Case cases[] = {
        {"inside both", Rect(100, 100, 200, 200), Point(250, 250), true},
        {"inside the outer only", Rect(100, 100, 200, 200), Point(150, 150), false},
        {"inside the inner only", Rect(100, 100, 200, 200), Point(350, 350), false},
        {"disjoint clips", Rect(300, 300, 100, 100), Point(150, 150), false},
        {"disjoint clips", Rect(300, 300, 100, 100), Point(450, 450), false},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        ClipNode* outer = ClipNode::create(Rect(100, 100, 200, 200));
        ClipNode* inner = ClipNode::create(c.inner);
        // The square is far larger than the clips: with the first inner box it spans -300..700,
        // with the disjoint one -100..900. Every probe is under it, so a black pixel shows
        // clipping and not a gap in the sprite.
        inner->addChild(square("red.png", kRed, 1000, Point(-500, -500)));
        outer->addChild(inner);
        scene()->addChild(outer);
        // Drawn after both clips are popped, so not clipped at all.
        scene()->addChild(square("blue.png", kBlue, 20, Point(700, 20)));
        eng::Screenshot shot = drawFrame();
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameColour(atDesign(shot, c.probe.x, c.probe.y), c.shown ? kRed : kBlack));
        // The blue square covers 700..720 x 20..40, outside both clips, so it shows only if the
        // clip stack is empty again.
        EXPECT_TRUE(sameColour(atDesign(shot, 710, 30), kBlue));
    }
}

TEST_F(SdlDrawingTest, GreySpriteShowsTheLumaOfEachTexelAndIgnoresItsColour) {
    // For the first texel 59.8 + 58.7 + 5.7 = 124.2, so 124; the second case keeps that value
    // despite a red tint and opacity 80. Pure green gives 149.7, so 150. Texel alpha does count:
    // 124 x 128 / 255 is 62.
    struct Case {
        Color4B texel;
        eng::Color3B tint;
        uint8_t opacity;
        Color4B expected;  // over black
    };
    // 0.299 R + 0.587 G + 0.114 B
    const Case cases[] = {
        {Color4B(200, 100, 50, 255), eng::Color3B::white(), 255, Color4B(124, 124, 124, 255)},
        {Color4B(200, 100, 50, 255), eng::Color3B(255, 0, 0), 80, Color4B(124, 124, 124, 255)},
        {Color4B(0, 255, 0, 255), eng::Color3B::white(), 255, Color4B(150, 150, 150, 255)},
        {Color4B(200, 100, 50, 128), eng::Color3B::white(), 255, Color4B(62, 62, 62, 255)},
    };
    int n = 0;
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        // Each case writes its texel to a new file name, so a picture loaded for an earlier case
        // cannot be mistaken for this one.
        eng::Sprite* sprite =
            square("texel" + std::to_string(n++) + ".png", c.texel, 50, Point(100, 100));
        sprite->setShaderProgram(greyProgram());
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        scene()->addChild(sprite);
        eng::Screenshot shot = drawFrame();
        // The counter has already been advanced for the file name, so the trace counts cases from
        // 1.
        SCOPED_TRACE(testing::Message() << "case " << n);
        EXPECT_TRUE(sameColour(atDesign(shot, 125, 125), c.expected));
    }
}

TEST_F(SdlDrawingTest, APictureMadeOfPixelsInMemoryShowsThem) {
    // 20 x 20 in four quarters, rows from the top: red, blue / green,
    // half-transparent white.
    const Color4B quarters[2][2] = {{kRed, kBlue},
                                    {Color4B(0, 255, 0, 255), Color4B(255, 255, 255, 128)}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Integer division picks the quarter: x 12, y 3 gives quarters[0][1], the blue one.
            const Color4B& c = quarters[y / 10][x / 10];
            // Four bytes per pixel, row after row, make the 1600 bytes that a 20 x 20 texture
            // needs.
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(20, 20, rgba);
    ASSERT_NE(texture, nullptr);
    // The extra reference keeps the texture alive when the first case's sprite is removed; the
    // release after the loop balances it.
    texture->retain();  // for both cases
    // The grey values are the luma of each quarter: 0.299 x 255 is 76 for red, 0.114 x 255 is 29
    // for blue and 150 for green. White stays 255 and its alpha of 128 brings it to 128 over
    // black, with or without the grey program.
    struct Case {
        const char* what;
        bool grey;
        Color4B topLeft, topRight, bottomLeft, bottomRight;  // over black
    };
    const Case cases[] = {
        {"as made", false, kRed, kBlue, Color4B(0, 255, 0, 255), Color4B(128, 128, 128, 255)},
        {"grey", true, Color4B(76, 76, 76, 255), Color4B(29, 29, 29, 255),
         Color4B(150, 150, 150, 255), Color4B(128, 128, 128, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(100, 100));
        sprite->setScale(5);  // 100 x 100 points
        if (c.grey) {
            sprite->setShaderProgram(greyProgram());
        }
        scene()->addChild(sprite);
        eng::Screenshot shot = drawFrame();
        // Rows of the pixel data run downwards while design y runs upwards, so the top quarters
        // are sampled at y 175 and the bottom ones at 125. Each quarter is 10 pixels x 5 = 50
        // points wide, which puts these probes at the centres.
        EXPECT_TRUE(sameColour(atDesign(shot, 125, 175), c.topLeft));
        EXPECT_TRUE(sameColour(atDesign(shot, 175, 175), c.topRight));
        EXPECT_TRUE(sameColour(atDesign(shot, 125, 125), c.bottomLeft));
        EXPECT_TRUE(sameColour(atDesign(shot, 175, 125), c.bottomRight));
        EXPECT_TRUE(sameColour(atDesign(shot, 90, 150), kBlack));
    }
    texture->release();
}

TEST_F(SdlDrawingTest, ZOrderDecidesWhichOfTwoOverlappingSpritesShows) {
    // The cases cover both orders of distinct z, a tie and a negative z, which must sort below 0.
    struct Case {
        int redZ, blueZ;
        Color4B shown;
    };
    // Red is added first; equal z keeps the order of adding.
    const Case cases[] = {{2, 1, kRed}, {1, 2, kBlue}, {0, 0, kBlue}, {-1, 0, kBlue}};
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        // Red is added first in each case, so in {2, 1} it can be on top only because of its z.
        scene()->addChild(square("red.png", kRed, 100, Point(100, 100)), c.redZ);
        scene()->addChild(square("blue.png", kBlue, 100, Point(150, 150)), c.blueZ);
        eng::Screenshot shot = drawFrame();
        SCOPED_TRACE(testing::Message() << "red z " << c.redZ << ", blue z " << c.blueZ);
        // Red covers 100..200 and blue 150..250, so (175, 175) is in the overlap. The next two
        // probes lie in one square each and show that both were drawn.
        EXPECT_TRUE(sameColour(atDesign(shot, 175, 175), c.shown));
        EXPECT_TRUE(sameColour(atDesign(shot, 120, 120), kRed));
        EXPECT_TRUE(sameColour(atDesign(shot, 230, 230), kBlue));
    }
}

TEST_F(SdlDrawingTest, SpriteTransformFlipTintAndOpacityReachThePixels) {
    // Left half red, right half white; the sprite's centre at (400, 240).
    std::string path = writePicture("halves.png", 100, 60, [](int x, int) {
        // Columns 0 to 49 are red and 50 to 99 white. Rows do not matter, so a vertical mirror
        // looks the same as the plain picture.
        return x < 50 ? Color4B(255, 0, 0, 255) : Color4B(255, 255, 255, 255);
    });
    const Color4B white(255, 255, 255, 255);
    struct Case {
        const char* what;
        float scaleX, scaleY, rotation;
        bool flipX;
        eng::Color3B tint;
        uint8_t opacity;
        Color4B left, right;  // at 25 design points either side of the centre
    };
    // Scaling, turning and flipping act about the sprite's centre, so they swap the halves without
    // moving the box. Tint multiplies: red times green is black, white times green is green.
    // Opacity 128 brings 255 down to 128 over black.
    const Case cases[] = {
        {"plain", 1, 1, 0, false, eng::Color3B::white(), 255, kRed, white},
        {"negative scale x", -1, 1, 0, false, eng::Color3B::white(), 255, white, kRed},
        {"negative scale y", 1, -1, 0, false, eng::Color3B::white(), 255, kRed, white},
        {"rotated half a turn", 1, 1, 180, false, eng::Color3B::white(), 255, white, kRed},
        {"flipped", 1, 1, 0, true, eng::Color3B::white(), 255, white, kRed},
        {"tinted green", 1, 1, 0, false, eng::Color3B(0, 255, 0), 255, kBlack,
         Color4B(0, 255, 0, 255)},
        {"half opaque", 1, 1, 0, false, eng::Color3B::white(), 128, Color4B(128, 0, 0, 255),
         Color4B(128, 128, 128, 255)},
    };
    for (const Case& c : cases) {
        scene()->removeAllChildren();
        eng::Sprite* sprite = eng::Sprite::create(path);
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(Point(400, 240));
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        scene()->addChild(sprite);
        eng::Screenshot shot = drawFrame();
        SCOPED_TRACE(c.what);
        // The sprite spans x 350..450 and y 210..270, so 375 and 425 are the middles of the
        // halves, well away from the seam at 400.
        EXPECT_TRUE(sameColour(atDesign(shot, 375, 240), c.left));
        EXPECT_TRUE(sameColour(atDesign(shot, 425, 240), c.right));
        EXPECT_TRUE(sameColour(atDesign(shot, 400, 280), kBlack));  // above its 60 points
    }
}

// The slider is its three sprites: a red 200 x 20 track centred at (400, 240),
// the blue fill over it up to the value, the green 10 x 40 thumb at the value.
TEST_F(SdlDrawingTest, ASliderDrawsItsTrackFillAndThumbAtTheValue) {
    const Color4B green(0, 200, 0, 255);
    eng::Slider* slider = eng::Slider::create(writePicture("track.png", 200, 20, kRed),
                                              writePicture("fill.png", 200, 20, kBlue),
                                              writePicture("thumb.png", 10, 40, green));
    ASSERT_NE(slider, nullptr);
    slider->setPosition(400, 240);
    scene()->addChild(slider);
    // The track spans x 300..500, so value 0.25 puts the thumb at 350 and 0.75 at 450. The thumb
    // reaches y 260 but the track only 250: at y 256 the thumb shows at x 350 and the background
    // at x 400. At value 0 the thumb covers 295..305, hence green at 302, and with no fill the
    // track is red at 320.
    const struct {
        float value;
        float x, y;
        Color4B expected;
    } cases[] = {
        {0.25f, 320, 240, kBlue}, {0.25f, 450, 240, kRed},   {0.25f, 350, 240, green},
        {0.25f, 350, 256, green}, {0.25f, 400, 256, kBlack}, {0.75f, 420, 240, kBlue},
        {0.75f, 470, 240, kRed},  {0.75f, 450, 230, green},  {0.0f, 302, 240, green},
        {0.0f, 320, 240, kRed},
    };
    for (const auto& c : cases) {
        // One slider serves all the cases, so moving from 0.75 to 0 also checks that the fill
        // shrinks again.
        slider->setValue(c.value);
        const eng::Screenshot shot = drawFrame();
        EXPECT_TRUE(sameColour(atDesign(shot, c.x, c.y), c.expected))
            << "value " << c.value << " at " << c.x << ", " << c.y;
    }
}

TEST_F(SdlDrawingTest, AMenuItemDrawsTheLookItIsIn) {
    const Color4B green(0, 200, 0, 255);
    eng::MenuItemImage* item = eng::MenuItemImage::create(
        writePicture("item_normal.png", 80, 40, kRed), writePicture("item_held.png", 80, 40, kBlue),
        writePicture("item_off.png", 80, 40, green));
    ASSERT_NE(item, nullptr);
    // The probes expect the item centred here in design space too, so the menu must add no offset
    // of its own.
    item->setPosition(400, 240);
    eng::Menu* menu = eng::Menu::create();
    ASSERT_NE(menu, nullptr);
    menu->addChild(item);
    scene()->addChild(menu);
    struct Case {
        const char* look;
        bool held;
        bool enabled;
        Color4B expected;
    };
    const Case cases[] = {
        {"normal", false, true, kRed},
        {"selected", true, true, kBlue},
        {"disabled", false, false, green},
    };
    for (const Case& c : cases) {
        // The item is reused, so each case sets both the held and the enabled state; otherwise the
        // selected look could carry over into the disabled case.
        if (c.held) {
            item->selected();
        } else {
            item->unselected();
        }
        item->setEnabled(c.enabled);
        const eng::Screenshot shot = drawFrame();
        EXPECT_TRUE(sameColour(atDesign(shot, 400, 240), c.expected)) << c.look;
        // The item is 80 wide and ends at x 440, so this point is just outside it in each look.
        EXPECT_TRUE(sameColour(atDesign(shot, 445, 240), kBlack)) << c.look;
    }
}

TEST_F(SdlDrawingTest, PictureThatCannotBeLoadedIsABoxOfItsSizeWithABorder) {
    // A PNG header that gives the size, and no pixels after it.
    std::string path = driver_.writablePath() + "broken.png";
    {
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                        0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 80,
                                        0,    0,   0,   40,  8,    6,    0,    0,    0};
        // The inner scope closes the stream, so the bytes are on disk before the sprite is created
        // from the path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    eng::Sprite* sprite = eng::Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    // The size has to come from the header alone. The test stops here if it is wrong, because all
    // the probes below are placed by it.
    ASSERT_EQ(sprite->getContentSize(), eng::Size(80, 40));
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(Point(100, 100));  // the box spans 100..180 x 100..140
    scene()->addChild(sprite);
    eng::Screenshot shot = drawFrame();

    Color4B inside = atDesign(shot, 140, 120);
    // The inside must differ from an empty frame, so that a picture which failed to load can still
    // be seen.
    EXPECT_TRUE(sdltest::hasInk(inside));
    // Along the left edge, the border differs from the inside.
    int borderColumn = -1;
    // The scan takes two columns either side of the edge at x 100, since rounding may shift the
    // border by a pixel. Frame rows count from the top, so design y 120 is row 480 - 120 = 360.
    for (int x = 98; x <= 102; ++x) {
        Color4B c = shot.at(x, 480 - 120);
        // A border pixel must be neither background nor the inside colour, with a tolerance of 8
        // so that a slight shade difference does not pass as a border.
        if (sdltest::hasInk(c) && !sameColour(c, inside, 8)) {
            borderColumn = x;
        }
    }
    // The column stays at -1 if the scan finds no such pixel, which fails this check.
    EXPECT_GE(borderColumn, 98) << "no border at the left edge";
    EXPECT_TRUE(sameColour(atDesign(shot, 190, 120), kBlack));
    EXPECT_TRUE(sameColour(atDesign(shot, 140, 150), kBlack));
}

// A 400 x 480 frame: exact fit halves x; no border keeps the scale and crops
// 200 points each side; show all halves both and centres vertically.
class SdlNarrowFrameTest : public sdltest::SdlTest {
protected:
    // The frame has half the width of the 800 x 480 design space and the same height, so the three
    // policies give different placements.
    void SetUp() override { useOffscreen(400, 480); }
};

TEST_F(SdlNarrowFrameTest, ResolutionPolicyPlacesTheDesignSpace) {
    // Exact fit halves x alone: 350..450 becomes 175..225. No border uses the larger scale, 1, and
    // takes 200 off x: 150..250. Show all uses the smaller, 0.5, so the picture is 240 high with
    // 120 free below it: y 200..280 becomes 220..260. The marker is centred on y 240, so its range
    // is the same whether rows are counted from the top or the bottom.
    struct Case {
        eng::ResolutionPolicy policy;
        int px, py;  // frame pixel
        bool covered;
    };
    // The marker: design (350,200)-(450,280).
    const Case cases[] = {
        {eng::ResolutionPolicy::ExactFit, 200, 240, true},
        {eng::ResolutionPolicy::ExactFit, 160, 240, false},  // x 175..225
        {eng::ResolutionPolicy::ExactFit, 200, 210, true},   // y 200..280
        {eng::ResolutionPolicy::NoBorder, 200, 240, true},
        {eng::ResolutionPolicy::NoBorder, 160, 240, true},  // x 150..250
        {eng::ResolutionPolicy::NoBorder, 260, 240, false},
        {eng::ResolutionPolicy::ShowAll, 200, 240, true},
        {eng::ResolutionPolicy::ShowAll, 200, 210, false},  // y 220..260
        {eng::ResolutionPolicy::ShowAll, 160, 240, false},
    };
    eng::LayerColor* marker = eng::LayerColor::create(Color4B(0, 200, 0, 255), 100, 80);
    marker->setPosition(Point(350, 200));
    scene()->addChild(marker);
    for (const Case& c : cases) {
        // The marker stays in the scene throughout; only the mapping from design space to frame
        // changes, so it must be set before the frame is drawn.
        eng::Director::getInstance()->setDesignResolutionSize(800, 480, c.policy);
        eng::Screenshot shot = drawFrame();
        // The captured picture must have the frame's width, not the design width of 800, or the
        // pixel positions below would mean something else.
        ASSERT_EQ(shot.width, 400);
        SCOPED_TRACE(testing::Message() << "policy " << static_cast<int>(c.policy) << " pixel ("
                                        << c.px << "," << c.py << ")");
        // This reads raw frame pixels rather than going through atDesign, because the mapping from
        // design space is the thing being tested.
        EXPECT_TRUE(sameColour(shot.at(c.px, c.py), c.covered ? Color4B(0, 200, 0, 255) : kBlack));
    }
}

// Four quadrants, sampled in the sprite's own space so that a turn or scale
// carries the samples along: whatever path draws it, each texel lands where
// the node's transform puts it, flipped only by the sprite's flips, tinted by
// its colour and opacity.
TEST_F(SdlDrawingTest, EveryTurnScaleFlipAndTintPutsEachTexelWhereTheNodeSays) {
    const Color4B white(255, 255, 255, 255);
    const Color4B green(0, 255, 0, 255);
    const Color4B yellow(255, 255, 0, 255);
    // Top-left red, top-right white, bottom-left blue, bottom-right green (rows
    // run top-down); a sheet of two: a yellow cell, then these quadrants.
    auto quadrant = [&](int x, int y) {
        // The 80 x 80 picture is split at pixel 40 both ways, so each quadrant is 40 wide and 40
        // high.
        return y < 40 ? (x < 40 ? kRed : white) : (x < 40 ? kBlue : green);
    };
    std::string single = writePicture("quadrants.png", 80, 80, quadrant);
    // The second cell starts at x 80, so 80 is subtracted to reuse the same quadrants. No case
    // expects yellow: it shows up only if the wrong part of the sheet is drawn.
    std::string sheet = writePicture(
        "sheet.png", 160, 80, [&](int x, int y) { return x < 80 ? yellow : quadrant(x - 80, y); });
    struct Case {
        const char* what;
        bool fromSheet;
        float scaleX, scaleY, rotation;
        bool flipX, flipY;
        eng::Color3B tint;
        uint8_t opacity;
        // Top-left, top-right, bottom-left, bottom-right as seen in the node.
        Color4B tl, tr, bl, br;
    };
    const eng::Color3B plain = eng::Color3B::white();
    // Turns and scales, negative ones included, leave the expected colours alone because the
    // probes move with the node; only flips swap them. Flipping x exchanges left and right,
    // flipping y top and bottom. For tint (128, 255, 0) at opacity 128, white becomes (128, 255,
    // 0) and then (64, 128, 0) over black, while blue loses its one channel and turns black.
    const Case cases[] = {
        {"plain", false, 1, 1, 0, false, false, plain, 255, kRed, white, kBlue, green},
        {"quarter turn", false, 1, 1, 90, false, false, plain, 255, kRed, white, kBlue, green},
        {"three quarters back", false, 1, 1, -270, false, false, plain, 255, kRed, white, kBlue,
         green},
        {"turned 30 degrees", false, 1, 1, 30, false, false, plain, 255, kRed, white, kBlue, green},
        {"scaled and turned", false, 1.5f, 0.75f, -45, false, false, plain, 255, kRed, white, kBlue,
         green},
        {"both scales negative", false, -1, -1, 0, false, false, plain, 255, kRed, white, kBlue,
         green},
        {"flipped x", false, 1, 1, 0, true, false, plain, 255, white, kRed, green, kBlue},
        {"flipped y", false, 1, 1, 0, false, true, plain, 255, kBlue, green, kRed, white},
        {"flipped both and turned", false, 1, 1, 90, true, true, plain, 255, green, kBlue, white,
         kRed},
        {"flipped y, negative scale x", false, -1, 1, 0, false, true, plain, 255, kBlue, green,
         kRed, white},
        {"tinted and half opaque", false, 1, 1, 0, false, false, eng::Color3B(128, 255, 0), 128,
         Color4B(64, 0, 0, 255), Color4B(64, 128, 0, 255), kBlack, Color4B(0, 128, 0, 255)},
        {"tinted, turned 30 degrees", false, 1, 1, 30, false, false, eng::Color3B(128, 255, 0), 255,
         Color4B(128, 0, 0, 255), Color4B(128, 255, 0, 255), kBlack, green},
        {"sheet frame", true, 1, 1, 0, false, false, plain, 255, kRed, white, kBlue, green},
        {"sheet frame, quarter turn and flipped x", true, 1, 1, 90, true, false, plain, 255, white,
         kRed, green, kBlue},
        {"sheet frame, scaled and turned", true, 2, 2, 200, false, false, plain, 255, kRed, white,
         kBlue, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        eng::Sprite* sprite = nullptr;
        if (c.fromSheet) {
            eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(sheet);
            ASSERT_NE(texture, nullptr);
            // The rectangle picks the right-hand cell, so the sprite is 80 x 80 like the single
            // picture and the same probes fit both.
            sprite = eng::Sprite::createWithSpriteFrame(
                eng::SpriteFrame::create(texture, Rect(80, 0, 80, 80)));
        } else {
            sprite = eng::Sprite::create(single);
        }
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(Point(400, 240));
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        scene()->addChild(sprite);
        eng::Screenshot shot = drawFrame();
        // The point is given in the sprite's own space, from (0, 0) at its lower left to (80, 80).
        // With no turn or scale, (20, 60) lands at design (380, 260). The sprite must already be
        // placed and in the scene for the conversion to match what was drawn.
        auto at = [&](float x, float y) {
            Point world = sprite->convertToWorldSpace(Point(x, y));
            return atDesign(shot, world.x, world.y);
        };
        // These are the quadrant centres, 20 points from the nearest seam or edge. Node y runs
        // upwards, so the picture's top row of quadrants is at y 60. The tolerance of 3 allows for
        // rounding when tint, opacity and a turn combine.
        EXPECT_TRUE(sameColour(at(20, 60), c.tl, 3));
        EXPECT_TRUE(sameColour(at(60, 60), c.tr, 3));
        EXPECT_TRUE(sameColour(at(20, 20), c.bl, 3));
        EXPECT_TRUE(sameColour(at(60, 20), c.br, 3));
        // Nothing beyond the box, on each side.
        EXPECT_TRUE(sameColour(at(-10, 40), kBlack));
        // The margin of 10 is in node units and grows or shrinks with the scale: at scale 2 this
        // point is 20 design points past the edge, at 0.75 along y it is 7.5 for the two probes
        // below.
        EXPECT_TRUE(sameColour(at(90, 40), kBlack));
        EXPECT_TRUE(sameColour(at(40, -10), kBlack));
        EXPECT_TRUE(sameColour(at(40, 90), kBlack));
    }
}

}  // namespace
