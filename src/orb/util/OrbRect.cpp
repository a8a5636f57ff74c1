/*
 * Hands out pooled rectangles and does the edge arithmetic on them. The stored state is an origin
 * and a size; right and bottom are derived, so moving an edge rewrites the size, and for left and
 * top the origin as well. get and put share one pool, with _inPool guarding against a second put.
 */
#include "orb/util/OrbRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbStringUtil.h"

namespace orb::util {

constinit OrbPool_orb_util_OrbRect OrbRect::_pool;

core::Ref<OrbRect> OrbRect::get(double x, double y, double width, double height) {
    core::Ref<OrbRect> rect = _pool.get();
    rect->x = x;
    rect->y = y;
    rect->width = width;
    rect->height = height;
    // Reopens put for the new taker; left true, the next put would return early and the rectangle
    // would not be recycled.
    rect->_inPool = false;
    return rect;
}

void OrbRect::put() {
    if (_inPool) return;
    _inPool = true;
    _pool.putUnsafe(this);
}

OrbRect& OrbRect::setSize(double newWidth, double newHeight) {
    width = newWidth;
    height = newHeight;
    return *this;
}

OrbRect& OrbRect::set(double newX, double newY, double newWidth, double newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    return *this;
}

OrbRect& OrbRect::copyFrom(const OrbRect& rect) { return set(rect.x, rect.y, rect.width, rect.height); }

OrbRect& OrbRect::copyTo(OrbRect& rect) const { return rect.set(x, y, width, height); }

// Touching edges fail: spans 0 to 10 and 10 to 15 come down to 10 > 10. A zero-sized rectangle
// strictly inside a larger one still overlaps it.
bool OrbRect::overlaps(const OrbRect& rect) const {
    return rect.x + rect.width > x && x + width > rect.x && rect.y + rect.height > y && y + height > rect.y;
}

bool OrbRect::containsOrbPoint(const OrbPoint& point) const { return OrbMath::pointInOrbRect(point.x, point.y, *this); }

namespace {

// min and max that answer NaN when either side is NaN.
double nanMin(double a, double b) {
    // std::min alone would return the number or the NaN depending on argument order.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return std::min(a, b);
}
double nanMax(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return std::max(a, b);
}

}  // namespace

// The bounds are computed before set overwrites the fields. (0, 0, 10, 10) with (5, -5, 10, 10)
// spans x 0 to 15 and y -5 to 10, giving (0, -5, 15, 15).
OrbRect& OrbRect::union_(const OrbRect& rect) {
    double minX = nanMin(x, rect.x);
    double minY = nanMin(y, rect.y);
    double maxX = nanMax(x + width, rect.x + rect.width);
    double maxY = nanMax(y + height, rect.y + rect.height);
    return set(minX, minY, maxX - minX, maxY - minY);
}

double OrbRect::set_left(double value) {
    // Needs the old x, so it comes before the assignment. With x 10 and width 20, a left of 15
    // gives width 15, and the right edge stays at 30.
    width -= value - x;
    x = value;
    return value;
}

double OrbRect::set_right(double value) {
    width = value - x;
    return value;
}

double OrbRect::set_top(double value) {
    // As in set_left, the old y is needed to keep the bottom edge in place.
    height -= value - y;
    y = value;
    return value;
}

double OrbRect::set_bottom(double value) {
    height = value - y;
    return value;
}

std::string OrbRect::toString() const {
    return OrbStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                          LabelValuePair::weak("w", width), LabelValuePair::weak("h", height)});
}

CORE_DEFINE_CLASS(OrbRect, "orb.util.OrbRect", core::Object, [](core::ClassInfo& c) {
    c.field("x", &OrbRect::x);
    c.field("y", &OrbRect::y);
    c.field("width", &OrbRect::width);
    c.field("height", &OrbRect::height);
    c.field("_inPool", &OrbRect::_inPool);
    // The edges have no fields of their own, so they are registered with their getters and
    // setters.
    c.accessor("left", &OrbRect::get_left, &OrbRect::set_left);
    c.accessor("right", &OrbRect::get_right, &OrbRect::set_right);
    c.accessor("top", &OrbRect::get_top, &OrbRect::set_top);
    c.accessor("bottom", &OrbRect::get_bottom, &OrbRect::set_bottom);
    c.function("put", &OrbRect::put);
    c.function("destroy", &OrbRect::destroy);
    c.function("toString", &OrbRect::toString);
})

CORE_DEFINE_CLASS(OrbPool_orb_util_OrbRect, "orb.util.OrbPool_orb_util_OrbRect", core::Object,
                  [](core::ClassInfo& c) { c.accessor("length", &OrbPool_orb_util_OrbRect::get_length); })

}  // namespace orb::util
