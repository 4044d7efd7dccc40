#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessDriver.h"

namespace {

const char* kGreyFragment =
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "    vec4 c = texture2D(u_texture, v_texCoord);\n"
    "    gl_FragColor.xyz = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));\n"
    "    gl_FragColor.w = c.w;\n"
    "}\n";

eng::ShaderProgram* greyProgram(bool bindAttributes) {
    eng::ShaderProgram* p = eng::ShaderProgram::create(eng::ShaderProgram::standardVertexShader(),
                                                       kGreyFragment, eng::DrawEffect::Grey);
    if (bindAttributes) {
        p->addAttribute(eng::ShaderProgram::kAttributeNamePosition,
                        eng::ShaderProgram::kVertexAttribPosition);
        p->addAttribute(eng::ShaderProgram::kAttributeNameColor,
                        eng::ShaderProgram::kVertexAttribColor);
        p->addAttribute(eng::ShaderProgram::kAttributeNameTexCoord,
                        eng::ShaderProgram::kVertexAttribTexCoords);
    }
    p->link();
    p->updateUniforms();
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
        EXPECT_EQ(program->isLinked(), c.bindAttributes);
        sprite->setShaderProgram(program);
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
    EXPECT_EQ(eng::ShaderProgram::create("", kGreyFragment, eng::DrawEffect::Grey), nullptr);
    EXPECT_EQ(eng::ShaderProgram::create(eng::ShaderProgram::standardVertexShader(), "",
                                         eng::DrawEffect::Grey),
              nullptr);
}

}  // namespace
