/*
 * Draws a picture in grey by giving the sprite a grey shader program and issuing its own draw
 * command. The program is set when the texture is, and made again each time the app returns to the
 * foreground. Whenever the grey program is absent, drawing falls back to the ordinary sprite.
 */
#include "widgets/GraySprite.h"

#include "engine/core/NotificationCenter.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/Texture.h"

GraySprite* GraySprite::create(const std::string& file) {
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(file);
    if (!texture) {
        return nullptr;
    }
    auto* sprite = new GraySprite();
    eng::Size size = texture->getContentSize();
    if (sprite->initWithTexture(texture, eng::Rect(0, 0, size.width, size.height))) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// Ends the registration made in initWithTexture, so the notification cannot reach a destroyed
// sprite.
GraySprite::~GraySprite() {
    eng::NotificationCenter::getInstance().removeObserver(this, eng::kNotificationComeToForeground);
}

bool GraySprite::initWithTexture(eng::Texture2D* texture, const eng::Rect& rect) {
    if (!eng::Sprite::initWithTexture(texture, rect)) {
        return false;
    }
    initProgram();
    // The platform may drop every program while the app is away.
    eng::NotificationCenter::getInstance().addObserver(this, &GraySprite::listenBackToForeground,
                                                       eng::kNotificationComeToForeground);
    return true;
}

void GraySprite::initProgram() {
    // When no program can be made, the current one stays as it is.
    if (eng::ShaderProgram* program = eng::ShaderProgram::createGrey()) {
        setShaderProgram(program);
    }
}

void GraySprite::listenBackToForeground(eng::Ref*) {
    // The old program is dropped first, so if a new one cannot be made the sprite draws in colour
    // and does not keep using a program that may be gone.
    setShaderProgram(nullptr);
    initProgram();
}

void GraySprite::draw(eng::Renderer& renderer, const eng::AffineTransform& toWorld, float opacity) {
    if (!program_ || program_->getEffect() != eng::DrawEffect::Grey) {
        eng::Sprite::draw(renderer, toWorld, opacity);
        return;
    }
    if (!texture_) {
        return;
    }
    // The vertex colour plays no part in the grey program: neither the
    // sprite's colour nor its opacity shows.
    eng::DrawCommand cmd;
    cmd.kind = eng::DrawCommand::Kind::Picture;
    // Position, scale and flips still count; the opacity passed in is used just by the fallback
    // above.
    cmd.transform = toWorld;
    cmd.size = contentSize_;
    cmd.color = eng::Color3B::white();
    cmd.opacity = 255;
    cmd.picturePath = texture_->getSharedPath();
    cmd.sourceRect = rect_;
    cmd.flipX = flipX_;
    cmd.flipY = flipY_;
    cmd.grey = true;
    renderer.add(std::move(cmd));
}
