/*
 * Checks how sprites, textures and sheet frames are loaded, cached and drawn. Tests create a
 * sprite, put it into the fixture's scene, run one frame and compare the recorded draw command
 * with the picture's size, path and source rectangle. The texture and frame caches are shared
 * instances, and the exact counts expected of them need both to be empty when a test begins. The
 * last tests build textures from bytes in memory, which have no path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/support/HeadlessDriver.h"

// The pictures and the sheet come from assets/pictures.txt:
//   Test/test_sheet.plist 128x64 with test_a.png (0,0 64x64), test_b.png (64,0 64x32).

namespace {

using eng::DrawCommand;
using eng::Rect;
using eng::Size;

using testsupport::endsWith;

// Keeps the picture commands of the last frame, so a test has to run a frame before calling this.
std::vector<DrawCommand> drawnPictures() {
    return testsupport::lastFrameCommandsOf(DrawCommand::Kind::Picture);
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { scene_ = driver_.runScene(eng::Scene::create()); }

    testsupport::HeadlessDriver driver_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(SpriteTest, MissingPictureOrFrameGivesNull) {
    EXPECT_EQ(eng::Sprite::create("Test/no_such_picture.png"), nullptr);
    EXPECT_EQ(eng::Sprite::create("Test/no_such_picture.png", Rect(0, 0, 4, 4)), nullptr);
    // Has to come before the sheet is loaded, since test_a.png is a known frame name afterwards.
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("test_a.png"), nullptr)
        << "no sheet is loaded yet";
    ASSERT_TRUE(
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Test/test_sheet.plist"));
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    // A failed load must leave no entry behind in the cache.
    EXPECT_EQ(eng::TextureCache::getInstance().textureForKey("Test/no_such_picture.png"), nullptr);
}

TEST_F(SpriteTest, TakesItsSizeFromTheGeneratedPicture) {
    struct Case {
        const char* picture;
        Size size;
    };
    const Case cases[] = {{"Common/Loading/loading3.png", Size(72, 72)},
                          {"Test/digits.png", Size(120, 16)},
                          {"Test/progress_bar.png", Size(200, 20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // One sprite at a time, so that the frame yields a single picture command.
        scene_->removeAllChildren();
        eng::Sprite* sprite = eng::Sprite::create(c.picture);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        EXPECT_EQ(sprite->getTexture()->getContentSize(), c.size);
        scene_->addChild(sprite);
        driver_.frames(1);
        auto pictures = drawnPictures();
        ASSERT_EQ(pictures.size(), 1u);
        // Comparing the end of the path leaves the test independent of the folder the assets lie
        // in.
        EXPECT_TRUE(endsWith(pictures[0].picture(), c.picture)) << pictures[0].picture();
        // A sprite made from a whole picture draws all of it, starting at its corner.
        EXPECT_EQ(pictures[0].sourceRect, Rect(0, 0, c.size.width, c.size.height));
    }
}

TEST_F(SpriteTest, FrameCacheLoadsTheGeneratedSheet) {
    auto& frames = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("Test/test_sheet.plist"));
    // Counts frames, not sheets: one file brought in two.
    EXPECT_EQ(frames.size(), 2u);
    eng::SpriteFrame* a = frames.spriteFrameByName("test_a.png");
    eng::SpriteFrame* b = frames.spriteFrameByName("test_b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getRect(), Rect(0, 0, 64, 64));
    EXPECT_EQ(b->getRect(), Rect(64, 0, 64, 32));
    EXPECT_EQ(a->getTexture(), b->getTexture()) << "frames of one sheet share its picture";
    EXPECT_TRUE(endsWith(a->getTexture()->getPath(), "Test/test_sheet.png"));
    EXPECT_EQ(a->getTexture()->getContentSize(), Size(128, 64));

    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("test_b.png");
    ASSERT_NE(sprite, nullptr);
    // The size is that of the frame, not of the 128 x 64 sheet it is cut from.
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    scene_->addChild(sprite);
    driver_.frames(1);
    auto pictures = drawnPictures();
    ASSERT_EQ(pictures.size(), 1u);
    // The source rectangle stays in the sheet's coordinates, so the frame's offset of 64 has to
    // reach the draw command.
    EXPECT_EQ(pictures[0].sourceRect, Rect(64, 0, 64, 32));
    EXPECT_EQ(pictures[0].size, Size(64, 32));
}

TEST_F(SpriteTest, FrameCacheRefusesAMissingSheet) {
    auto& frames = eng::SpriteFrameCache::getInstance();
    EXPECT_FALSE(frames.addSpriteFramesWithFile("Test/no_such_sheet.plist"));
    EXPECT_EQ(frames.size(), 0u);
}

// Loading a path twice gives the same object, and sprites go through the same cache, so four
// requests for one picture still leave one entry.
TEST_F(SpriteTest, TextureCacheGivesTheSameTextureTwice) {
    auto& textures = eng::TextureCache::getInstance();
    eng::Texture2D* first = textures.addImage("Test/digits.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures.addImage("Test/digits.png"), first);
    EXPECT_EQ(textures.textureForKey("Test/digits.png"), first);
    EXPECT_EQ(textures.size(), 1u);

    eng::Sprite* one = eng::Sprite::create("Test/digits.png");
    eng::Sprite* two = eng::Sprite::create("Test/digits.png");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->getTexture(), first);
    EXPECT_EQ(two->getTexture(), first);
    EXPECT_EQ(textures.size(), 1u);
}

// Emptying the cache drops the cache's hold and nothing else. The picture a sprite shows must
// still be drawn, while the particle picture, which no sprite uses, is loaded just to give the
// cache a second entry.
TEST_F(SpriteTest, TextureCacheForgetsOnRemoveAllTextures) {
    auto& textures = eng::TextureCache::getInstance();
    eng::Sprite* sprite = eng::Sprite::create("Test/digits.png");
    ASSERT_NE(sprite, nullptr);
    scene_->addChild(sprite);
    // Makes the second entry; the sprite's own picture is the first.
    ASSERT_NE(textures.addImage("Test/particle.png"), nullptr);
    EXPECT_EQ(textures.size(), 2u);

    textures.removeAllTextures();
    EXPECT_EQ(textures.size(), 0u);
    EXPECT_EQ(textures.textureForKey("Test/digits.png"), nullptr);
    EXPECT_EQ(textures.textureForKey("Test/particle.png"), nullptr);

    // A sprite keeps the texture it shows.
    driver_.frames(1);
    auto pictures = drawnPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(endsWith(pictures[0].picture(), "Test/digits.png"));

    // And the cache loads the picture afresh.
    eng::Texture2D* again = textures.addImage("Test/digits.png");
    // A new load has to work although the sprite still holds the earlier texture of the same path.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getContentSize(), Size(120, 16));
    EXPECT_EQ(textures.size(), 1u);
}

}  // namespace

namespace {

// 2 x 3 pixels of 4 bytes each make the 24 bytes below. With no path to load from, the draw
// command has to carry the pixels themselves.
TEST_F(SpriteTest, APictureMadeOfPixelsInMemoryGoesToTheBackendWithThem) {
    // 2 x 3: red, green / blue, white / clear, half-grey; rows from the top.
    std::vector<uint8_t> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                 255, 255, 255, 255, 0, 0,   0, 0,   128, 128, 128, 128};
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(2, 3, rgba);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(2, 3));
    EXPECT_EQ(texture->getPath(), "");
    eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    scene_->addChild(sprite);
    driver_.frames(1);

    auto pictures = drawnPictures();
    ASSERT_EQ(pictures.size(), 1u);
    // Stops here on null, as the lines below read through this pointer.
    ASSERT_NE(pictures[0].pixels, nullptr);
    EXPECT_EQ(pictures[0].pixels->width, 2);
    EXPECT_EQ(pictures[0].pixels->height, 3);
    // Compares every byte, so a flipped row order, swapped channels or a changed alpha would show.
    EXPECT_EQ(pictures[0].pixels->rgba, rgba);
    EXPECT_EQ(pictures[0].picture(), "");
    EXPECT_EQ(pictures[0].size, Size(2, 3));
    // With no path to name, the description falls back to the size.
    EXPECT_EQ(sprite->describe(), "(pixels 2x3)");
}

TEST_F(SpriteTest, PixelsThatDoNotFillTheirSizeMakeNoTexture) {
    struct Case {
        int width, height;
        size_t bytes;
    };
    // 2 x 2 needs exactly 16 bytes, so 15 is one short and 17 one over. For 0 x 2 the empty buffer
    // does match the size, so that row is refused for its zero width; the last row has a negative
    // height.
    const Case cases[] = {{2, 2, 15}, {2, 2, 17}, {0, 2, 0}, {2, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(
            eng::Texture2D::createWithPixels(c.width, c.height, std::vector<uint8_t>(c.bytes, 255)),
            nullptr)
            << c.width << " x " << c.height << ", " << c.bytes << " bytes";
    }
}

}  // namespace
