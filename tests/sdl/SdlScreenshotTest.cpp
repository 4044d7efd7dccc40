// Screenshots and message boxes of the off-screen SDL backend.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/sdl/SdlTestSupport.h"

namespace {

class SdlScreenshotTest : public sdltest::SdlTest {
protected:
    void SetUp() override { useOffscreen(); }
};

TEST_F(SdlScreenshotTest, WritesThePngOfTheLastFrame) {
    // The layer covers design x 700 to 800 and y 430 to 480, which are the top 50 rows of the
    // picture. Pixel (790, 10) is therefore inside it and (10, 470) is on the black background.
    eng::LayerColor* layer = eng::LayerColor::create(eng::Color4B(10, 200, 30, 255), 100, 50);
    layer->setPosition(eng::Point(700, 430));  // the top-right corner
    scene()->addChild(layer);
    drawFrame();
    std::string path = driver_.writablePath() + "shot.png";
    ASSERT_TRUE(backend_->saveScreenshot(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Fixes the byte order as red, green, blue, alpha, whatever format the loader chose, so that
    // `pixel` can read the bytes one by one.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 800);
    EXPECT_EQ(rgba->h, 480);
    auto pixel = [rgba](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return eng::Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(sdltest::sameColour(pixel(790, 10), eng::Color4B(10, 200, 30, 255)));
    EXPECT_TRUE(sdltest::sameColour(pixel(10, 470), eng::Color4B(0, 0, 0, 255)));
    // sameColour ignores alpha, so it is checked on its own.
    EXPECT_EQ(pixel(790, 10).a, 255);
    SDL_FreeSurface(rgba);
}

TEST_F(SdlScreenshotTest, AFailedWriteIsReported) {
    // A frame is drawn first, so that the missing folder is the reason for the failure.
    drawFrame();
    EXPECT_FALSE(backend_->saveScreenshot(driver_.writablePath() + "no/such/folder/shot.png"));
}

TEST_F(SdlScreenshotTest, MessageBoxWithoutAWindowIsLogged) {
    std::vector<std::string> lines;
    eng::LogSink previous =
        eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    eng::messageBox("Network unavailable", "Notice");
    // The sink holds a reference to `lines`, so the previous one is put back before the
    // assertions, which may leave the test early.
    eng::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Notice"), std::string::npos);
    EXPECT_NE(lines[0].find("Network unavailable"), std::string::npos);
}

}  // namespace
