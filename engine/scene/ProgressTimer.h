#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Sprite;

// Shows a part of a sprite in proportion to a percentage (0 to 100).
//
// Bar: the shown part grows from the midpoint (0..1 in the sprite's box, y up)
// along the axes whose change rate is 1; an axis with rate 0 is always shown
// whole. A midpoint on an edge grows the bar from that edge; reversing the
// direction grows it from the opposite one.
// Radial: drawn simply, the whole sprite above 0 percent and nothing at 0; no
// sweep is cut.
// The sprite is drawn by the timer (not as a child), without its flips.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;

    using Node::init;
    bool init(Sprite* sprite);

    Sprite* getSprite() const { return sprite_; }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverseDirection_ = reverse; }
    bool isReverseDirection() const { return reverseDirection_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;
    const char* typeName() const override { return "ProgressTimer"; }

private:
    // The shown part of the sprite's box, in fractions of it (y up).
    Rect shownFraction() const;

    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Point midpoint_{0.5f, 0.5f};
    Point barChangeRate_{1, 1};
    bool reverseDirection_ = false;
};

}  // namespace eng
