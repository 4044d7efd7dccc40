// On the software renderer, pictures and text drawn straight onto the target
// against the same frame drawn through SDL's own texture copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "tests/sdl/SdlTestSupport.h"
#include "widgets/ClipLayer.h"

namespace {

using eng::Color4B;
using eng::Point;
using eng::Rect;

constexpr int kFar = 48;

int distance(const Color4B& p, const Color4B& q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

// How far each inked pixel of `a` is from the nearest match among the
// pixels of `b` within one pixel of it: resampling may move an edge by a
// pixel, a wrong flip, turn, tint or fade moves whole areas.
struct Difference {
    int ink = 0;      // pixels of `a` with ink
    int far = 0;      // of them, pixels with no match closer than kFar
    double mean = 0;  // the mean distance to the match over the ink
};

Difference compare(const eng::Screenshot& a, const eng::Screenshot& b) {
    Difference d;
    long total = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Color4B p = a.at(x, y);
            if (!sdltest::hasInk(p)) {
                continue;
            }
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = x + dx;
                    const int qy = y + dy;
                    if (qx >= 0 && qy >= 0 && qx < b.width && qy < b.height) {
                        best = std::min(best, distance(p, b.at(qx, qy)));
                    }
                }
            }
            ++d.ink;
            d.far += best > kFar ? 1 : 0;
            total += best;
        }
    }
    d.mean = d.ink > 0 ? static_cast<double>(total) / d.ink : 0;
    return d;
}

// On the off-screen surface (ARGB8888) and in a window on the dummy driver,
// whose surface has no alpha (RGB888).
class SdlRasterTest : public sdltest::SdlTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            useWindow();
        } else {
            useOffscreen();
        }
    }

    // The frame drawn straight onto the target against the one through SDL's
    // copies, the worse of the two directions.
    Difference bothWays() {
        const eng::Screenshot straight = drawFrame();
        backend_->setSoftwareRaster(false);
        const eng::Screenshot copied = drawFrame();
        backend_->setSoftwareRaster(true);
        const Difference one = compare(straight, copied);
        const Difference other = compare(copied, straight);
        return one.mean > other.mean ? one : other;
    }
};

TEST_P(SdlRasterTest, SpritesAndTextMatchSdlsOwnCopies) {
    // Quadrants of four colours, a half-clear top band and a clear right
    // band: a flip, a turn or a wrong tint moves colours far.
    auto texel = [](int x, int y) {
        Color4B c = y < 20 ? (x < 30 ? Color4B(255, 0, 0, 255) : Color4B(255, 255, 255, 255))
                           : (x < 30 ? Color4B(0, 0, 255, 255) : Color4B(0, 200, 0, 255));
        if (y < 4) {
            c.a = 128;
        }
        if (x >= 56) {
            c.a = 0;
        }
        return c;
    };
    const std::string picture = writePicture("quadrants.png", 60, 40, texel);
    const std::string sheet = writePicture("sheet.png", 100, 40, [&](int x, int y) {
        return x < 40 ? Color4B(255, 255, 0, 255) : texel(x - 40, y);
    });
    struct Case {
        const char* what;
        bool text, fromSheet, clipped;
        float scaleX, scaleY, rotation;
        bool flipX, flipY;
        eng::Color3B tint;
        uint8_t opacity;
    };
    const eng::Color3B plain = eng::Color3B::white();
    const Case cases[] = {
        {"upright", false, false, false, 1, 1, 0, false, false, plain, 255},
        {"scaled", false, false, false, 1.5f, 0.75f, 0, false, false, plain, 255},
        {"scaled up", false, false, false, 2.3f, 2.3f, 0, false, false, plain, 255},
        {"quarter turn", false, false, false, 1, 1, 90, false, false, plain, 255},
        {"turned", false, false, false, 1, 1, 30, false, false, plain, 255},
        {"scaled and turned", false, false, false, 1.3f, 1.3f, -45, false, false, plain, 255},
        {"flipped x", false, false, false, 1, 1, 0, true, false, plain, 255},
        {"flipped y and turned", false, false, false, 1.2f, 1.2f, 200, false, true, plain, 255},
        {"tinted and faded", false, false, false, 1, 1, 0, false, false, eng::Color3B(128, 255, 0),
         100},
        {"tinted, faded and turned", false, false, false, 1.1f, 1.1f, 60, false, false,
         eng::Color3B(255, 210, 180), 160},
        {"clipped", false, false, true, 2, 2, 15, false, false, plain, 255},
        {"sheet frame", false, true, false, 1.2f, 1.2f, 0, true, false, plain, 255},
        {"text", true, false, false, 1, 1, 0, false, false, plain, 255},
        {"text scaled, turned and tinted", true, false, false, 1.2f, 1.2f, 20, false, false,
         eng::Color3B(255, 210, 180), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene()->removeAllChildren();
        eng::Node* node = nullptr;
        if (c.text) {
            node = eng::LabelTTF::create("玩家 Player 12345", "Droid Sans", 28);
        } else if (c.fromSheet) {
            eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(sheet);
            ASSERT_NE(texture, nullptr);
            node = eng::Sprite::createWithSpriteFrame(
                eng::SpriteFrame::create(texture, Rect(40, 0, 60, 40)));
        } else {
            node = eng::Sprite::create(picture);
        }
        ASSERT_NE(node, nullptr);
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            sprite->setFlipX(c.flipX);
            sprite->setFlipY(c.flipY);
        }
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        node->setColor(c.tint);
        node->setOpacity(c.opacity);
        if (c.clipped) {
            // Cuts the sprite's left and lower parts.
            ClipLayer* clip = ClipLayer::create(eng::Size(200, 200));
            ASSERT_NE(clip, nullptr);
            clip->setPosition(Point(390, 230));
            node->setPosition(Point(10, 10));
            clip->addChild(node);
            scene()->addChild(clip);
        } else {
            node->setPosition(Point(400, 240));
            scene()->addChild(node);
        }
        const Difference d = bothWays();
        EXPECT_GT(d.ink, 400);
        // Nearest texels against SDL's filtered ones: the two part only along
        // the edges of colours and of the picture.
        EXPECT_LT(d.far, d.ink / 12) << d.far << " of " << d.ink << " pixels far apart";
        EXPECT_LT(d.mean, 6.0) << "mean difference " << d.mean;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SdlRasterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& target) {
                             return target.param ? "Window" : "Offscreen";
                         });

}  // namespace
