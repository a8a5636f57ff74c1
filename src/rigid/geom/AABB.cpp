#include "rigid/geom/AABB.h"

#include "core/Error.h"

namespace rigid::geom {

using rigid_impl::geom::RI_AABB;

AABB::AABB(double x, double y, double width, double height) {
    core::Ref<RI_AABB> t = RI_AABB::get(x, y, x + width, y + height);
    t->outer = this;
    ri_inner = std::move(t);
}

AABB::~AABB() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

RI_AABB& AABB::box() const {
    // The engine frees the boxes it owns only with their public twin detached;
    // this guards a program that kept such a box.
    if (!ri_inner) throw core::Error("Error: This AABB no longer has bounds to show");
    return *ri_inner;
}

core::Ref<AABB> AABB::fromBounds(double minx, double miny, double maxx, double maxy) {
    auto made = core::make<AABB>();
    RI_AABB& t = *made->ri_inner;
    t.minx = minx;
    t.miny = miny;
    t.maxx = maxx;
    t.maxy = maxy;
    return made;
}

core::Ref<AABB> AABB::copy() {
    // The copy has no hooks: it no longer follows its source.
    RI_AABB& t = box();
    t.validate();
    return fromBounds(t.minx, t.miny, t.maxx, t.maxy);
}

core::Ref<Vec2> AABB::get_min() { return box().getmin(); }
core::Ref<Vec2> AABB::get_max() { return box().getmax(); }

core::Ref<Vec2> AABB::setCorner(core::Ref<Vec2> view, const core::Ref<Vec2>& value, const char* what) {
    Vec2::requireLive(value.get(), what);
    // The view's pair write passes a change on through its own hook and
    // releases a weak value.
    view->set(value);
    return view;
}

core::Ref<Vec2> AABB::set_min(const core::Ref<Vec2>& min) { return setCorner(get_min(), min, "AABB::min"); }
core::Ref<Vec2> AABB::set_max(const core::Ref<Vec2>& max) { return setCorner(get_max(), max, "AABB::max"); }

double AABB::get_x() {
    box().validate();
    return box().minx;
}

double AABB::get_y() {
    box().validate();
    return box().miny;
}

double AABB::get_width() {
    box().validate();
    return box().width();
}

double AABB::get_height() {
    box().validate();
    return box().height();
}

// Moving keeps the size; `!=` counts a NaN on either side as a change.
double AABB::moveAxis(double RI_AABB::*low, double RI_AABB::*high, double v) {
    RI_AABB& t = box();
    t.validate();
    if (v != t.*low) {
        t.*high += v - t.*low;
        t.*low = v;
        t.invalidate();
    }
    t.validate();
    return t.*low;
}

double AABB::resizeAxis(double RI_AABB::*low, double RI_AABB::*high, double size) {
    RI_AABB& t = box();
    t.validate();
    if (size != t.*high - t.*low) {
        t.*high = t.*low + size;
        t.invalidate();
    }
    t.validate();
    return t.*high - t.*low;
}

double AABB::set_x(double x) { return moveAxis(&RI_AABB::minx, &RI_AABB::maxx, x); }
double AABB::set_y(double y) { return moveAxis(&RI_AABB::miny, &RI_AABB::maxy, y); }
double AABB::set_width(double width) { return resizeAxis(&RI_AABB::minx, &RI_AABB::maxx, width); }
double AABB::set_height(double height) { return resizeAxis(&RI_AABB::miny, &RI_AABB::maxy, height); }

std::string AABB::toString() const {
    box().validate();
    return box().toString();
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::AABB, "rigid.geom.AABB", core::Object)
RI_FACADE_MAKER(rigid::geom::AABB)
