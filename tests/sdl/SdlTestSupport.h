#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "tests/support/HeadlessDriver.h"

namespace eng {
class Scene;
}

namespace sdltest {

// Runs the engine on the SDL backend, off-screen or in a window on SDL's dummy
// video driver (set for the whole test program, with the dummy audio driver,
// so no test opens a real window or sound device), stepping frames with the
// headless driver.
class SdlTest : public ::testing::Test {
protected:
    // Both make the backend the director's and show an empty running scene.
    void useOffscreen(int width = 800, int height = 480);
    void useWindow(int width = 800, int height = 480);

    eng::Scene* scene() const { return scene_; }
    // Draws one frame and returns its pixels.
    eng::Screenshot drawFrame();

    // Writes a PNG into the test's private folder and returns its full path.
    std::string writePicture(const std::string& name, int width, int height,
                             const std::function<eng::Color4B(int x, int y)>& texel);
    std::string writePicture(const std::string& name, int width, int height,
                             const eng::Color4B& colour);

    std::unique_ptr<eng::SdlBackend> backend_;
    testsupport::HeadlessDriver driver_;  // after backend_: resets the director first

private:
    void start();
    eng::Scene* scene_ = nullptr;
};

// The pixel under a design point on an unscaled 800 x 480 frame.
eng::Color4B atDesign(const eng::Screenshot& shot, float x, float y);
// Colours equal within `tolerance` on every channel but alpha.
::testing::AssertionResult sameColour(const eng::Color4B& actual, const eng::Color4B& expected,
                                      int tolerance = 2);
// Any channel brighter than the black background.
bool hasInk(const eng::Color4B& c);

}  // namespace sdltest
