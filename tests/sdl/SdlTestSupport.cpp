/*
 * Sets up what the SDL tests share: dummy drivers for the whole run, and for each test a backend
 * with a running scene. A test first calls useOffscreen or useWindow; both end in start(), which
 * connects the backend to the director and runs an empty scene. After that, drawFrame advances one
 * frame and returns its pixels, and the colour helpers judge them.
 */
#include "tests/sdl/SdlTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"

namespace sdltest {

namespace {
class DummyDrivers : public ::testing::Environment {
public:
    void SetUp() override {
        // The variables must be set before SDL starts its video and audio, as it reads them then.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { SDL_Quit(); }
};

// Registered while statics are initialised, before the tests run; googletest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const kDrivers =
    ::testing::AddGlobalTestEnvironment(new DummyDrivers);
}  // namespace

void SdlTest::useOffscreen(int width, int height) {
    backend_ = eng::SdlBackend::createOffscreen(width, height);
    ASSERT_NE(backend_, nullptr);
    start();
}

void SdlTest::useWindow(int width, int height) {
    backend_ = eng::SdlBackend::createWindow("sdl test", width, height);
    ASSERT_NE(backend_, nullptr);
    start();
}

void SdlTest::start() {
    // The director gets a plain pointer while backend_ keeps ownership, and it needs the backend
    // before a scene runs.
    eng::Director::getInstance()->setBackend(backend_.get());
    scene_ = driver_.runScene(eng::Scene::create());
}

eng::Screenshot SdlTest::drawFrame() {
    driver_.frames(1);
    eng::Screenshot shot;
    EXPECT_TRUE(backend_->capture(shot));
    return shot;
}

std::string SdlTest::writePicture(const std::string& name, int width, int height,
                                  const std::function<eng::Color4B(int x, int y)>& texel) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    // EXPECT doesn't stop the function, so a missing surface returns an empty path here.
    if (!surface) {
        return std::string();
    }
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, which may be larger than width * 4.
        Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            eng::Color4B c = texel(x, y);
            Uint8* p = row + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    std::string path = driver_.writablePath() + name;
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

std::string SdlTest::writePicture(const std::string& name, int width, int height,
                                  const eng::Color4B& colour) {
    return writePicture(name, width, height, [&](int, int) { return colour; });
}

eng::Color4B atDesign(const eng::Screenshot& shot, float x, float y) {
    // Flips y for a frame 480 pixels high at scale 1: y 430 is row 50.
    return shot.at(static_cast<int>(x), static_cast<int>(480 - y));
}

::testing::AssertionResult sameColour(const eng::Color4B& actual, const eng::Color4B& expected,
                                      int tolerance) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "rgb(" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
           << "), expected rgb(" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << ") within " << tolerance;
}

bool hasInk(const eng::Color4B& c) {
    // Nearly black counts as background; alpha is not looked at.
    return c.r > 16 || c.g > 16 || c.b > 16;
}

}  // namespace sdltest
