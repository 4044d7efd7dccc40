/*
 * Rectangle overlap and the affine arithmetic for placing, combining and undoing transforms, all
 * returning new values and leaving their operands unchanged.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace eng {

Rect Rect::intersection(const Rect& r) const {
    float x0 = std::max(getMinX(), r.getMinX());
    float y0 = std::max(getMinY(), r.getMinY());
    float x1 = std::min(getMaxX(), r.getMaxX());
    float y1 = std::min(getMaxY(), r.getMaxY());
    // Rectangles that merely touch give a zero size here, although intersectsRect counts them as
    // meeting.
    if (x1 <= x0 || y1 <= y0) {
        return Rect(x0, y0, 0, 0);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::make(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

// All four corners are needed, since a turn or flip can make any of them the extreme one.
Rect AffineTransform::apply(const Rect& r) const {
    Point p[4] = {apply(Point(r.getMinX(), r.getMinY())), apply(Point(r.getMaxX(), r.getMinY())),
                  apply(Point(r.getMinX(), r.getMaxY())), apply(Point(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::after(const AffineTransform& o) const {
    return make(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty);
}

// Scale 2 with tx 10 has det 4 and inverts to scale 0.5 with tx -5, so 3 maps to 16 and back to 3.
// A transform with det 0 has no inverse and yields the identity.
AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    if (det == 0) {
        return identity();
    }
    float inv = 1.0f / det;
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv,
                (b * tx - a * ty) * inv);
}

}  // namespace eng
