/*
 * Draws part of a sprite as one picture command, cut to fit a percentage. The setters only store
 * clamped values; draw works out the shown fraction afresh each time and applies it twice, to the
 * node's box for where the picture lands and to the sprite's texture rectangle for which pixels
 * fill it. The sprite lends its texture, colour and opacity but is never visited.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/scene/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

namespace eng {

namespace {
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// The shown span [min, max] of one axis: `length` long, centred on `mid` and
// pushed back inside 0..1.
void shownSpan(float mid, float length, float& min, float& max) {
    // With mid 0 and length 0.25 the raw span is -0.125 to 0.125; the shift below makes it 0 to
    // 0.25, so the length is kept and the bar grows from the edge.
    min = mid - length / 2;
    max = mid + length / 2;
    if (min < 0) {
        max -= min;
        min = 0;
    }
    if (max > 1) {
        min -= max - 1;
        max = 1;
    }
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return sprite ? createAutoreleased<ProgressTimer>(sprite) : nullptr;
}

ProgressTimer::~ProgressTimer() {
    safeRelease(sprite_);
}

bool ProgressTimer::init(Sprite* sprite) {
    // Balanced by the release in the destructor. A null sprite must be stopped before this point,
    // as create does.
    sprite->retain();
    sprite_ = sprite;
    setAnchorPoint(Point(0.5f, 0.5f));
    // The box is taken once here, while draw reads the sprite's texture rectangle anew each time.
    setContentSize(sprite->getContentSize());
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    midpoint_ = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    barChangeRate_ = Point(clamp01(rate.x), clamp01(rate.y));
}

Rect ProgressTimer::shownFraction() const {
    if (type_ == Type::Radial) {
        return Rect(0, 0, 1, 1);
    }
    float alpha = percentage_ / 100.0f;
    Point mid = reverseDirection_ ? Point(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
    float minX, maxX, minY, maxY;
    // Rate 1 makes the length alpha, rate 0 makes it 1. A rate of 0.5 at 40 percent shows 0.5 +
    // 0.4 * 0.5 = 0.7 of the axis.
    shownSpan(mid.x, 1 - barChangeRate_.x + alpha * barChangeRate_.x, minX, maxX);
    shownSpan(mid.y, 1 - barChangeRate_.y + alpha * barChangeRate_.y, minY, maxY);
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    Texture2D* texture = sprite_->getTexture();
    if (!texture || (type_ == Type::Radial && percentage_ <= 0)) {
        return;
    }
    Rect part = shownFraction();
    // A bar at 0 percent ends here if either axis has rate 1; with both rates 0 it is still drawn
    // whole.
    if (part.size.width <= 0 || part.size.height <= 0) {
        return;
    }
    const Size& box = contentSize_;
    // For the bottom quarter of the box, fractions 0 to 0.25, the source rows start at 1 - 0.25 =
    // 0.75 of the height.
    const Rect& source = sprite_->getTextureRect();
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Picture;
    cmd.transform = toWorld.after(
        AffineTransform::make(1, 0, 0, 1, part.getMinX() * box.width, part.getMinY() * box.height));
    cmd.size = Size(part.size.width * box.width, part.size.height * box.height);
    cmd.color = sprite_->getColor();
    cmd.opacity = static_cast<uint8_t>(opacity * sprite_->getOpacity() + 0.5f);
    cmd.picturePath = texture->getSharedPath();
    // The picture's rows run top-down, the box's bottom-up.
    cmd.sourceRect =
        Rect(source.getMinX() + part.getMinX() * source.size.width,
             source.getMinY() + (1 - part.getMaxY()) * source.size.height,
             part.size.width * source.size.width, part.size.height * source.size.height);
    renderer.add(std::move(cmd));
}

}  // namespace eng
