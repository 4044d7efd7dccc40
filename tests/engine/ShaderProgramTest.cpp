/*
 * Checks that a sprite is drawn grey when its shader program has linked and in its usual way when
 * it has not. A helper supplies either the ready grey program or one linked with no attribute
 * bound; the test gives it to a sprite, runs one frame and reads the grey flag of the recorded
 * draw command. A second test checks that an empty source gives no program.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"

namespace {

// The grey program, or one from the same sources with no attribute bound.
eng::ShaderProgram* greyProgram(bool bindAttributes) {
    if (bindAttributes) {
        return eng::ShaderProgram::createGrey();
    }
    eng::ShaderProgram* p =
        eng::ShaderProgram::create(eng::ShaderProgram::standardVertexShader(),
                                   eng::ShaderProgram::greyFragmentShader(), eng::DrawEffect::Grey);
    // With no attribute bound this link is expected to fail. The program is returned all the same,
    // and the test reads the outcome from isLinked.
    p->link();
    return p;
}

TEST(ShaderProgram, SpriteWithALinkedGreyProgramIsDrawnGrey) {
    testsupport::HeadlessDriver driver;
    eng::Scene* scene = driver.runScene(eng::Scene::create());
    const struct {
        bool bindAttributes;
        bool drawnGrey;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        eng::Sprite* sprite = eng::Sprite::create("Common/Loading/loading3.png");
        ASSERT_NE(sprite, nullptr);
        eng::ShaderProgram* program = greyProgram(c.bindAttributes);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->isLinked(), c.bindAttributes);
        sprite->setShaderProgram(program);
        // Taking away the previous row's sprite leaves one draw command, so drawn[0] belongs to
        // the sprite under test.
        scene->removeAllChildren();
        scene->addChild(sprite);
        driver.frames(1);
        const auto& drawn = eng::Director::getInstance()->lastFrameCommands();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].grey, c.drawnGrey) << "attributes bound: " << c.bindAttributes;
    }
}

TEST(ShaderProgram, EmptySourcesAreRefused) {
    testsupport::HeadlessDriver driver;
    EXPECT_EQ(eng::ShaderProgram::create("", eng::ShaderProgram::greyFragmentShader(),
                                         eng::DrawEffect::Grey),
              nullptr);
    EXPECT_EQ(eng::ShaderProgram::create(eng::ShaderProgram::standardVertexShader(), "",
                                         eng::DrawEffect::Grey),
              nullptr);
}

}  // namespace
