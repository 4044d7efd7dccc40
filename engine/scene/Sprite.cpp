/*
 * Shows a rectangle of a texture and turns that state into one draw command per draw call. The
 * factories all end in make, which runs an init method on a new object and returns it autoreleased
 * or null. setTextureRect measures the sprite by the rectangle, setDisplayFrame by the frame's
 * original size. The sprite holds a reference on its texture and on its program until they are
 * replaced or it dies.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/Renderer.h"
#include "engine/scene/ShaderProgram.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace eng {

namespace {
// Init runs before make returns, so the callers' lambdas may capture their arguments by reference.
template <class Init>
Sprite* make(Init init) {
    auto* sprite = new Sprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create(const std::string& pictureName) {
    Texture2D* texture = TextureCache::getInstance().addImage(pictureName);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& pictureName, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(pictureName);
    // Checked here because initWithTexture accepts null and would yield an empty sprite instead of
    // a failure.
    if (!texture) {
        return nullptr;
    }
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        return nullptr;
    }
    Size size = texture->getContentSize();
    return make([&](Sprite* s) {
        return s->initWithTexture(texture, Rect(0, 0, size.width, size.height));
    });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        return nullptr;
    }
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(frameName));
}

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite::~Sprite() {
    safeRelease(texture_);
    safeRelease(program_);
}

void Sprite::setShaderProgram(ShaderProgram* program) {
    if (program == program_) {
        return;
    }
    // Retaining first keeps the new program alive whatever the old one's release sets off.
    if (program) {
        program->retain();
    }
    safeRelease(program_);
    program_ = program;
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setAnchorPoint(Point(0.5f, 0.5f));
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !initWithTexture(frame->getTexture(), frame->getRect())) {
        return false;
    }
    // Runs second, to replace the content size just taken from the rectangle and to take over the
    // frame's rotation.
    setDisplayFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) {
        return;
    }
    if (texture) {
        texture->retain();
    }
    safeRelease(texture_);
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) {
        return;
    }
    setTexture(frame->getTexture());
    rotated_ = frame->isRotated();
    rect_ = frame->getRect();
    // A 40 by 30 frame trimmed from a 64 by 64 picture makes the sprite measure 64 by 64, while
    // rect_ stays 40 by 30.
    setContentSize(frame->getOriginalSize());
}

SpriteFrame* Sprite::displayFrame() const {
    // Null for an empty sprite, since a frame needs a texture. Rotation and original size are set
    // afterwards because create takes neither.
    SpriteFrame* frame = SpriteFrame::create(texture_, rect_);
    if (frame) {
        frame->setRotated(rotated_);
        frame->setOriginalSize(contentSize_);
    }
    return frame;
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rectangle, not the frame object, so an equal frame made elsewhere also
    // counts as displayed.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!texture_) {
        return;
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Picture;
    cmd.transform = toWorld;
    cmd.size = contentSize_;
    cmd.color = color_;
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and 1 becomes 255. The opacity must
    // lie in 0 to 1 to fit the byte.
    cmd.opacity = static_cast<uint8_t>(opacity * 255.0f + 0.5f);
    cmd.picturePath = texture_->getSharedPath();
    cmd.pixels = texture_->getPixels();
    cmd.sourceRect = rect_;
    cmd.flipX = flipX_;
    cmd.flipY = flipY_;
    // A grey program that is not linked draws in normal colours, because getEffect then reports
    // Normal.
    cmd.grey = program_ && program_->getEffect() == DrawEffect::Grey;
    renderer.add(std::move(cmd));
}

std::string Sprite::describe() const {
    if (!texture_) {
        return "(empty)";
    }
    // A texture with pixels at hand is described by their size, another by the last part of its
    // path: ui/hero.png prints hero.png.
    if (const auto& pixels = texture_->getPixels()) {
        return "(pixels " + std::to_string(pixels->width) + "x" + std::to_string(pixels->height) +
               ")";
    }
    const std::string& path = texture_->getPath();
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace eng
