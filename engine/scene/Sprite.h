#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace eng {

class ShaderProgram;
class SpriteFrame;
class Texture2D;

// A picture, a part of one, or a sprite-sheet frame. Its content size is the
// shown rectangle's size; its anchor is the centre.
class Sprite : public Node {
public:
    // Null when the picture is missing.
    static Sprite* create(const std::string& pictureName);
    static Sprite* create(const std::string& pictureName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when no loaded sheet has the frame.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // An empty sprite that draws nothing until given a texture or frame.
    static Sprite* create();

    ~Sprite() override;
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setDisplayFrame(SpriteFrame* frame);
    // A new frame showing what this sprite shows now.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "Sprite"; }
    std::string describe() const override;

    // Drawn with the program's effect (a grey sprite's program draws grey).
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return program_; }

protected:
    Texture2D* texture_ = nullptr;      // retained
    ShaderProgram* program_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace eng
