#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A sprite drawn in grey: each texel's grey value (0.299 red + 0.587 green +
// 0.114 blue) with the texel's own alpha. The sprite's colour and opacity do
// not change what it shows. The program is built again whenever the app comes
// back to the foreground.
class GraySprite : public eng::Sprite {
public:
    // A grey sprite of the picture file, or null when it is missing.
    static GraySprite* create(const std::string& file);

    ~GraySprite() override;
    void draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld, float opacity) override;
    bool initWithTexture(eng::Texture2D* texture, const eng::Rect& rect) override;

    // Builds the grey program and makes it the sprite's program.
    void initProgram();
    // Drops the program and builds it again.
    void listenBackToForeground(eng::Ref* object);

    const char* typeName() const override { return "GraySprite"; }
};
