#pragma once
// The engine's axis-aligned rectangle: world, camera and object bounds.
// Recycled through OrbRect::_pool like points (put at most once, guarded by
// _inPool); rectangles have no weak form. Widths and heights may be zero or
// negative: nothing normalises them.

#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbPooled.h"
#include "orb/util/OrbPool.h"

namespace orb::util {

class OrbPoint;
class OrbPool_orb_util_OrbRect;

class OrbRect : public core::Object, public interfaces::IOrbPooled {
    CORE_CLASS(OrbRect)
public:
    explicit OrbRect(double x = 0, double y = 0, double width = 0, double height = 0)
        : x(x), y(y), width(width), height(height) {}

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool _inPool = false;

    static OrbPool_orb_util_OrbRect _pool;

    static core::Ref<OrbRect> get(double x = 0, double y = 0, double width = 0, double height = 0);

    void put() override;
    virtual OrbRect& setSize(double width, double height);
    virtual OrbRect& set(double x = 0, double y = 0, double width = 0, double height = 0);
    virtual OrbRect& copyFrom(const OrbRect& rect);
    virtual OrbRect& copyTo(OrbRect& rect) const;
    // Platform rectangles: anything with double fields x, y, width, height.
    template <class PlatformRect>
    OrbRect& copyFromFlash(const PlatformRect& rect) {
        return set(rect.x, rect.y, rect.width, rect.height);
    }
    template <class PlatformRect>
    PlatformRect& copyToFlash(PlatformRect& rect) const {
        rect.x = x;
        rect.y = y;
        rect.width = width;
        rect.height = height;
        return rect;
    }
    // Strict on every edge: touching rectangles do not overlap.
    virtual bool overlaps(const OrbRect& rect) const;
    // Inclusive on every edge; a weak point is not given back.
    virtual bool containsOrbPoint(const OrbPoint& point) const;
    virtual OrbRect& union_(const OrbRect& rect);
    void destroy() override {}

    virtual double get_left() const { return x; }
    virtual double set_left(double value);
    virtual double get_right() const { return x + width; }
    virtual double set_right(double value);
    virtual double get_top() const { return y; }
    virtual double set_top(double value);
    virtual double get_bottom() const { return y + height; }
    virtual double set_bottom(double value);

    std::string toString() const override;
};

class OrbPool_orb_util_OrbRect final : public OrbPool<OrbRect> {
    CORE_CLASS(OrbPool_orb_util_OrbRect)
public:
    constexpr OrbPool_orb_util_OrbRect() = default;
};

}  // namespace orb::util
