#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

// What a backend can draw for a program. There is no GPU here: a program is
// built from its sources like on the phone, and names the built-in effect that
// the backends render in its place.
enum class DrawEffect { Normal, Grey };

// A shader program: vertex and fragment sources, attribute bindings and a
// link step. Sprites that carry one are drawn with its effect.
class ShaderProgram : public Ref {
public:
    // Vertex position, colour and texture coordinates, the engine's standard
    // attribute slots.
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    enum { kVertexAttribPosition = 0, kVertexAttribColor = 1, kVertexAttribTexCoords = 2 };
    // The engine's standard vertex shader for textured, coloured sprites.
    static const char* standardVertexShader();
    // The grey effect's fragment shader: each texel's grey value (0.299 red +
    // 0.587 green + 0.114 blue) with the texel's own alpha; the vertex colour
    // plays no part.
    static const char* greyFragmentShader();
    // The grey program: the standard vertex shader, the grey fragment shader,
    // the standard attributes bound, linked. Every grey sprite builds its own
    // through this. Null when it cannot be built.
    static ShaderProgram* createGrey();

    static ShaderProgram* create(const std::string& vertexSource, const std::string& fragmentSource,
                                 DrawEffect effect);
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                         DrawEffect effect);
    void addAttribute(const std::string& name, int index);
    // Binds position, colour and texture coordinates to their standard slots.
    void addStandardAttributes();
    // Fails when a source is empty or a standard attribute is unbound.
    bool link();
    void updateUniforms() { uniformsUpdated_ = true; }
    void use() const {}

    bool isLinked() const { return linked_; }
    DrawEffect getEffect() const { return linked_ ? effect_ : DrawEffect::Normal; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    // The slot bound to an attribute, or -1.
    int attributeIndex(const std::string& name) const;

private:
    std::string vertexSource_;
    std::string fragmentSource_;
    std::map<std::string, int> attributes_;
    DrawEffect effect_ = DrawEffect::Normal;
    bool linked_ = false;
    bool uniformsUpdated_ = false;
};

}  // namespace eng
