/*
 * Checks that one second of driven time makes exactly 30 frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessDriver.h"

TEST(Smoke, RunsFrames) {
    testsupport::HeadlessDriver driver;
    driver.runScene(eng::Scene::create());
    driver.advance(1.0);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 30u);
}
