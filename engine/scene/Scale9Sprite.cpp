/*
 * Builds a stretchable picture from nine child sprites that share one texture. The create
 * functions find the texture and its area, initWithTexture settles the cap insets and cuts the
 * parts, and layout then places and scales them for the current content size. Cutting happens
 * once, while layout runs again on each change of preferred size, using the insets and original
 * size kept from the cut.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create(const std::string& pictureName) {
    return create(pictureName, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& pictureName, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    if (sprite->initWithFile(pictureName, capInsets)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().spriteFrameByName(frameName);
    // A rotated frame is refused because the parts are cut as upright rectangles from the frame's
    // area.
    if (!frame || !frame->getTexture() || frame->isRotated()) {
        return nullptr;
    }
    auto* sprite = new Scale9Sprite();
    if (sprite->initWithTexture(frame->getTexture(), frame->getRect(), capInsets)) {
        sprite->pictureName_ = frameName;
        sprite->autorelease();
        return sprite;
    }
    // Autorelease has not been called on this path, so the object is deleted directly.
    delete sprite;
    return nullptr;
}

bool Scale9Sprite::initWithFile(const std::string& pictureName, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(pictureName);
    if (!texture) {
        return false;
    }
    pictureName_ = pictureName;
    const Size whole = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, whole.width, whole.height), capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& area, const Rect& capInsets) {
    original_ = area.size;
    insets_ = capInsets;
    // One missing dimension replaces the whole rectangle, origin included. A 30 x 60 picture then
    // gets a middle of 10 x 20 at (10, 20).
    if (insets_.size.width <= 0 || insets_.size.height <= 0) {
        insets_ = Rect(original_.width / 3, original_.height / 3, original_.width / 3,
                       original_.height / 3);
    }
    // Keep the middle inside the picture whatever the caller asked for.
    float x0 = std::clamp(insets_.origin.x, 0.0f, original_.width);
    float y0 = std::clamp(insets_.origin.y, 0.0f, original_.height);
    // The lower bound is x0, not 0, so the middle's width cannot turn negative. In a picture 30
    // wide, insets from 25 with width 10 end at 30 and leave a middle 5 wide.
    float x1 = std::clamp(insets_.origin.x + insets_.size.width, x0, original_.width);
    float y1 = std::clamp(insets_.origin.y + insets_.size.height, y0, original_.height);
    insets_ = Rect(x0, y0, x1 - x0, y1 - y0);

    // Cut lines from the left and the top: width 30 with a middle from 10 to 20 gives 0, 10, 20,
    // 30. Neighbouring lines bound a part, which may be empty.
    const float xs[4] = {0, x0, x1, original_.width};
    const float ys[4] = {0, y0, y1, original_.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Rect part(area.origin.x + xs[column], area.origin.y + ys[row],
                      xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            Sprite* sprite = Sprite::createWithTexture(texture);
            if (!sprite) {
                return false;
            }
            sprite->setTextureRect(part);
            // Layout places the parts by their lower-left corners.
            sprite->setAnchorPoint(Point(0, 0));
            addChild(sprite, 0, row * 3 + column);
            parts_[row * 3 + column] = sprite;
        }
    }
    setAnchorPoint(Point(0.5f, 0.5f));
    // This comes last because layout needs all nine parts, the insets and the original size.
    setPreferredSize(original_);
    return true;
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(Size(std::max(0.0f, size.width), std::max(0.0f, size.height)));
    layout();
}

void Scale9Sprite::layout() {
    // A size set before the parts exist is only stored.
    if (!parts_[0]) {
        return;
    }
    // Widths of the left cap, middle and right cap as drawn; the caps shrink
    // alike when the size leaves no room for them.
    auto spans = [](float left, float right, float total, float out[3]) {
        // Caps of 10 and 10 in a total of 50 give 10, 30, 10. In a total of 10 the factor is 0.5,
        // giving 5, 0, 5.
        float caps = left + right;
        if (total >= caps) {
            out[0] = left;
            out[1] = total - caps;
            out[2] = right;
        } else {
            float f = caps > 0 ? total / caps : 0;
            out[0] = left * f;
            out[1] = 0;
            out[2] = right * f;
        }
    };
    float w[3];
    float h[3];  // top, middle, bottom
    spans(insets_.origin.x, original_.width - insets_.origin.x - insets_.size.width,
          contentSize_.width, w);
    spans(insets_.origin.y, original_.height - insets_.origin.y - insets_.size.height,
          contentSize_.height, h);
    // Each part starts where the one before it ends. With heights 10, 30, 10 from the top, the
    // rows below start at y 40, 10 and 0.
    const float x[3] = {0, w[0], w[0] + w[1]};
    // Rows count from the top of the picture; node space counts from the bottom.
    const float y[3] = {h[1] + h[2], h[2], 0};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            Sprite* part = parts_[row * 3 + column];
            const Size& natural = part->getContentSize();
            part->setPosition(Point(x[column], y[row]));
            // The scale is the wanted size over the part's own size; a part cut with no width gets
            // 0 instead of a division by zero.
            part->setScaleX(natural.width > 0 ? w[column] / natural.width : 0);
            part->setScaleY(natural.height > 0 ? h[row] / natural.height : 0);
            part->setVisible(w[column] > 0 && h[row] > 0);
        }
    }
}

}  // namespace eng
