/*
 * Holds a shader's two source texts, its attribute slots and the effect to draw with. The expected
 * order is create, bind attributes, link, then update uniforms; createGrey runs it whole. Linking
 * is a check on the stored fields, and until it succeeds getEffect answers Normal whatever effect
 * was passed in. Programs come back autoreleased, so a holder must retain one to keep it.
 */
#include "engine/scene/ShaderProgram.h"

namespace eng {

const char* ShaderProgram::standardVertexShader() {
    return "attribute vec4 a_position;\n"
           "attribute vec2 a_texCoord;\n"
           "attribute vec4 a_color;\n"
           "uniform mat4 u_MVPMatrix;\n"
           "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "void main() {\n"
           "    gl_Position = u_MVPMatrix * a_position;\n"
           "    v_fragmentColor = a_color;\n"
           "    v_texCoord = a_texCoord;\n"
           "}\n";
}

const char* ShaderProgram::greyFragmentShader() {
    return "#ifdef GL_ES\n"
           "precision mediump float;\n"
           "#endif\n"
           "varying vec4 v_fragmentColor;\n"
           "varying vec2 v_texCoord;\n"
           "uniform sampler2D u_texture;\n"
           "void main() {\n"
           "    vec4 texel = texture2D(u_texture, v_texCoord);\n"
           "    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));\n"
           "    gl_FragColor = vec4(grey, grey, grey, texel.a);\n"
           "}\n";
}

ShaderProgram* ShaderProgram::createGrey() {
    ShaderProgram* program = create(standardVertexShader(), greyFragmentShader(), DrawEffect::Grey);
    if (!program) {
        return nullptr;
    }
    // Must come before link, which looks up the position and texture coordinate slots and fails
    // while either is missing.
    program->addStandardAttributes();
    if (!program->link()) {
        return nullptr;  // autoreleased
    }
    program->updateUniforms();
    return program;
}

ShaderProgram* ShaderProgram::create(const std::string& vertexSource,
                                     const std::string& fragmentSource, DrawEffect effect) {
    auto* program = new ShaderProgram();
    // Empty sources are the one reason for failure here; the rejected object is deleted. A
    // returned program is not linked yet.
    if (program->initWithSources(vertexSource, fragmentSource, effect)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

bool ShaderProgram::initWithSources(const std::string& vertexSource,
                                    const std::string& fragmentSource, DrawEffect effect) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        return false;
    }
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    effect_ = effect;
    // New sources void an earlier link and its bindings, so attributes must be added again before
    // the next link.
    linked_ = false;
    attributes_.clear();
    return true;
}

void ShaderProgram::addAttribute(const std::string& name, int index) {
    attributes_[name] = index;
}

void ShaderProgram::addStandardAttributes() {
    addAttribute(kAttributeNamePosition, kVertexAttribPosition);
    addAttribute(kAttributeNameColor, kVertexAttribColor);
    addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
}

bool ShaderProgram::link() {
    // Recomputed on each call, so a failed relink also clears an earlier success. Slot 0 is a
    // valid binding, hence the test for >= 0.
    linked_ = !vertexSource_.empty() && !fragmentSource_.empty() &&
              attributeIndex(kAttributeNamePosition) >= 0 &&
              attributeIndex(kAttributeNameTexCoord) >= 0;
    return linked_;
}

int ShaderProgram::attributeIndex(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? -1 : it->second;
}

}  // namespace eng
