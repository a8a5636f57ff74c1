#pragma once
// The public axis-aligned box: a mutable value that programs make for box
// queries and that the engine hands out as the bounds of bodies and shapes.
//
// A facade over rigid_impl::geom::RI_AABB, which holds the four coordinates
// and the owner's hooks: reads run the twin's validate hook first (so a body's
// bounds are brought up to date), and setters that change a coordinate run
// its invalidate hook. The `min` and `max` views are public vectors made on
// first read and kept by the twin. Nothing keeps max at or above min.
//
// Ownership: the box owns its twin for its whole life.

#include <string>

#include "../../rigid_impl/geom/RI_AABB.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class AABB : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_AABB, AABB> {
    CORE_CLASS(AABB)
public:
    AABB(double x = 0, double y = 0, double width = 0, double height = 0);
    ~AABB() override;

    // ri_inner (the twin) comes from the base.

    core::Ref<AABB> copy();
    // Into / from the platform's rectangle value: any object with Float fields
    // x, y, width and height.
    template <class R>
    core::Ref<R> toRect() {
        rigid_impl::geom::RI_AABB& t = box();
        t.validate();
        auto rect = core::make<R>();
        rect->x = t.minx;
        rect->y = t.miny;
        rect->width = t.maxx - t.minx;
        rect->height = t.maxy - t.miny;
        return rect;
    }
    template <class R>
    static core::Ref<AABB> fromRect(const R& rect) {
        return fromBounds(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    }

    core::Ref<Vec2> get_min();
    core::Ref<Vec2> set_min(const core::Ref<Vec2>& min);
    core::Ref<Vec2> get_max();
    core::Ref<Vec2> set_max(const core::Ref<Vec2>& max);
    double get_x();
    double set_x(double x);
    double get_y();
    double set_y(double y);
    double get_width();
    double set_width(double width);
    double get_height();
    double set_height(double height);

    std::string toString() const override;

private:
    rigid_impl::geom::RI_AABB& box() const;
    // The setters of x and y (moving, keeping the size) and of width and
    // height, on one axis given by its two bounds.
    double moveAxis(double rigid_impl::geom::RI_AABB::*low, double rigid_impl::geom::RI_AABB::*high, double v);
    double resizeAxis(double rigid_impl::geom::RI_AABB::*low, double rigid_impl::geom::RI_AABB::*high, double size);
    // A new box with its own pooled twin holding exactly these bounds.
    static core::Ref<AABB> fromBounds(double minx, double miny, double maxx, double maxy);
    core::Ref<Vec2> setCorner(core::Ref<Vec2> view, const core::Ref<Vec2>& value, const char* what);
};

}  // namespace rigid::geom
