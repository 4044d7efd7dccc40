/*
 * Checks a sprite that is drawn grey through a shader program of its own. The tests look at it
 * from two sides: the draw commands of the last frame, which need a frame to be run first, and the
 * program object, which can be read straight after creation. The program is replaced when the
 * application returns to the foreground, so a pointer to it must be fetched again after that
 * notification.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/NotificationCenter.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/GraySprite.h"

namespace {

using GraySpriteTest = widgettest::WidgetTest;

TEST_F(GraySpriteTest, DrawsTheSameGreyPictureWhateverItsColourAndOpacity) {
    GraySprite* grey = GraySprite::create("Test/switch_on.png");
    ASSERT_NE(grey, nullptr);
    grey->setPosition(100, 100);
    scene->addChild(grey);

    driver.frames(1);
    // Plain auto makes a copy, so these commands outlast the second frame and can be compared with
    // it.
    auto before = eng::Director::getInstance()->lastFrameCommands();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_TRUE(before[0].grey);
    EXPECT_EQ(before[0].color, eng::Color3B::white());
    EXPECT_EQ(before[0].opacity, 255);

    grey->setColor(eng::Color3B(255, 0, 0));
    grey->setOpacity(40);
    driver.frames(1);
    auto after = eng::Director::getInstance()->lastFrameCommands();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].grey);
    // The picture and its source rectangle must match too, so the grey comes from the effect and
    // not from a different image.
    EXPECT_EQ(after[0].picture(), before[0].picture());
    EXPECT_EQ(after[0].color, before[0].color);
    EXPECT_EQ(after[0].opacity, before[0].opacity);
    EXPECT_EQ(after[0].sourceRect, before[0].sourceRect);
}

TEST_F(GraySpriteTest, EachGreySpriteBuildsItsOwnProgramFromTheGreySources) {
    GraySprite* first = GraySprite::create("Test/switch_on.png");
    GraySprite* second = GraySprite::create("Test/switch_on.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    eng::ShaderProgram* program = first->getShaderProgram();
    ASSERT_NE(program, nullptr);
    // Both sprites are alive here, so different addresses mean different programs, even for the
    // same picture.
    EXPECT_NE(program, second->getShaderProgram());
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getEffect(), eng::DrawEffect::Grey);
    EXPECT_EQ(program->getVertexSource(), eng::ShaderProgram::standardVertexShader());
    const std::string& fragment = program->getFragmentSource();
    // The first three are the usual brightness weights of red, green and blue. They add up to 1,
    // so white stays white. The search is for exact text, and a weight written another way in the
    // shader would fail it.
    for (const char* part : {"0.299", "0.587", "0.114", "texture2D", "v_texCoord", ".a"}) {
        EXPECT_NE(fragment.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(fragment.find("v_fragmentColor *"), std::string::npos)
        << "the vertex colour plays no part";
    EXPECT_EQ(program->attributeIndex("a_position"), 0);
    EXPECT_EQ(program->attributeIndex("a_color"), 1);
    // Colour keeps its slot between position and texture coordinates although the fragment shader
    // does not use it, because the vertex shader is the standard one.
    EXPECT_EQ(program->attributeIndex("a_texCoord"), 2);
}

TEST_F(GraySpriteTest, ComingBackToTheForegroundBuildsTheProgramAgain) {
    auto& center = eng::NotificationCenter::getInstance();
    // Counted before the sprite exists, so the same number at the end shows that its registration
    // was removed.
    size_t observersBefore = center.observerCount();
    GraySprite* grey = GraySprite::create("Test/switch_on.png");
    ASSERT_NE(grey, nullptr);
    // Keeps the sprite alive after it leaves the scene, until the release below.
    grey->retain();
    scene->addChild(grey);
    eng::ShaderProgram* old = grey->getShaderProgram();
    old->retain();  // keeps its address from being reused

    center.postNotification(eng::kNotificationComeToForeground);
    // Read with no frame in between: the program is rebuilt while the notification is being
    // posted.
    eng::ShaderProgram* rebuilt = grey->getShaderProgram();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, old);
    EXPECT_TRUE(rebuilt->isLinked());
    driver.frames(1);
    const auto& drawn = eng::Director::getInstance()->lastFrameCommands();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].grey);
    old->release();

    // Once the sprite is gone it no longer listens.
    grey->removeFromParent();
    grey->release();
    driver.frames(1);
    EXPECT_EQ(center.observerCount(), observersBefore);
    // No expectation follows. The test passes if posting reaches no observer that is already
    // destroyed.
    center.postNotification(eng::kNotificationComeToForeground);
}

TEST_F(GraySpriteTest, AMissingPictureGivesNoSprite) {
    // A failed load is reported as null, so callers have to check the result before using it.
    EXPECT_EQ(GraySprite::create("Test/no_such_picture.png"), nullptr);
}

}  // namespace
