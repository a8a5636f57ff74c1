/*
 * Keeps a circle's derived data in step with what it stores, a radius and a centre in its body's
 * frame. A change to either marks dependent values stale, and the validate_ hooks recompute area,
 * inertia, drag and sweep radius from the stored numbers. The public centre vector is a view tied
 * back by two hooks: reading it copies the centre out, writing it moves the circle.
 */
#include "rigid_impl/shape/RI_Circle.h"

#include <cmath>

#include "rigid/Config.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Circle.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::shape {

RI_Circle::RI_Circle() : RI_Shape(util::RI_Flags::id_ShapeType_CIRCLE) {
    circle = this;
    zip_localCOM = false;
}

void RI_Circle::invalidate_radius() {
    invalidate_area_inertia();
    invalidate_angDrag();
    zip_sweepRadius = true;
    zip_aabb = true;
    if (body) {
        body->zip_aabb = true;
        body->wake();
    }
}

void RI_Circle::localCOM_validate() {
    geom::RI_Vec2& t = *wrap_localCOM->ri_inner;
    t.x = localCOMx;
    t.y = localCOMy;
}

// A non-finite write is undone in the view before it is refused, so the vector and the stored
// centre still agree; a finite one becomes the new centre.
void RI_Circle::localCOM_invalidate(geom::RI_Vec2* v) {
    if (!std::isfinite(v->x) || !std::isfinite(v->y)) {
        // The view shows the circle's centre again.
        v->x = localCOMx;
        v->y = localCOMy;
        util::ri_refuseNonFinite("Shape::localCOM");
    }
    localCOMx = v->x;
    localCOMy = v->y;
    invalidate_localCOM();
    if (body) body->wake();
    ri_geometryChanged();
}

void RI_Circle::setupLocalCOM() {
    wrap_localCOM = geom::RI_Vec2::takePublic(localCOMx, localCOMy, false);
    geom::RI_Vec2& t = *wrap_localCOM->ri_inner;
    t.weak = false;
    t._inuse = true;
    t._validate = util::RI_Fn<void()>::bind<&RI_Circle::localCOM_validate>(this);
    t._invalidate = util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_Circle::localCOM_invalidate>(this);
}

// Needs a body. With axisy 0 and axisx 1 (a quarter turn), the body at (10, 0) and the centre at
// (2, 0), the world centre is (10, 2).
void RI_Circle::_force_validate_aabb() {
    const phys::RI_Body& b = *body;
    worldCOMx = b.posx + (b.axisy * localCOMx - b.axisx * localCOMy);
    worldCOMy = b.posy + (localCOMx * b.axisx + localCOMy * b.axisy);
    boxAround(worldCOMx, worldCOMy);
}

void RI_Circle::validate_sweepRadius_() {
    // Rotation moves a circle's surface only through its centre.
    sweepCoef = std::sqrt(localCOMx * localCOMx + localCOMy * localCOMy);
    sweepRadius = sweepCoef + radius;
}

void RI_Circle::validate_area_inertia_() {
    const double r2 = radius * radius;
    area = RI_Const::PI * r2;
    // The disc's own r2 / 2 plus the squared distance of its centre from the body's origin, per
    // unit of mass: radius 2 at (3, 4) gives 25 + 2 = 27.
    inertia = (localCOMx * localCOMx + localCOMy * localCOMy) + r2 / 2;
}

void RI_Circle::validate_angDrag_() {
    const double q = localCOMx * localCOMx + localCOMy * localCOMy;
    const double r2 = radius * radius;
    const double skin = material->dynamicFriction * rigid::Config::fluidAngularDragFriction;
    // For a centred circle q is 0 and the radius cancels out, leaving twice the skin term.
    angDrag = ((rigid::Config::fluidVacuumDrag + 1) * (rigid::Config::fluidAngularDrag / 2) * q + (2 * r2 + q) * skin) /
              (2 * (r2 / 2 + q));
}

void RI_Circle::scale_(double sx, double sy) {
    // A circle cannot become an ellipse, so the radius takes the mean size of the two factors: 2
    // and -4 multiply it by 3.
    radius *= (std::fabs(sx) + std::fabs(sy)) / 2;
    invalidate_radius();
    if (localCOMx * localCOMx + localCOMy * localCOMy > 0) {
        localCOMx *= sx;
        localCOMy *= sy;
        invalidate_localCOM();
    }
}

void RI_Circle::translate_(double dx, double dy) {
    localCOMx += dx;
    localCOMy += dy;
    invalidate_localCOM();
}

void RI_Circle::rotate_(double sn, double cs) {
    // A circle centred on the body's origin is left as it is.
    if (!(localCOMx * localCOMx + localCOMy * localCOMy > 0)) return;
    const double x = localCOMx;
    const double y = localCOMy;
    localCOMx = x * cs - y * sn;
    localCOMy = y * cs + sn * x;
    invalidate_localCOM();
}

void RI_Circle::transform_(const rigid::geom::Mat23& m) {
    const geom::RI_Mat23& t = *m.ri_inner;
    // The root of the determinant's size scales the area as the matrix does; a mirroring matrix
    // still gives a positive radius.
    radius *= std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    const double x = localCOMx;
    const double y = localCOMy;
    localCOMx = t.a * x + t.b * y + t.tx;
    localCOMy = t.c * x + t.d * y + t.ty;
    invalidate_radius();
    invalidate_localCOM();
}

core::Ref<rigid::shape::Shape> RI_Circle::copy_() {
    auto made = core::make<rigid::shape::Circle>(radius);
    RI_Circle& ret = *made->ri_inner_zn;
    // The centre is written straight into the new record, past the hooks, so its flag is cleared
    // by hand.
    ret.localCOMx = localCOMx;
    ret.localCOMy = localCOMy;
    ret.zip_localCOM = false;
    return made;
}

core::Ref<rigid::shape::Shape> RI_Circle::wrapper() {
    if (outer) return core::Ref<rigid::shape::Shape>(outer);
    return core::make<rigid::shape::Circle>(this);
}

}  // namespace rigid_impl::shape

CORE_DEFINE_CLASS(rigid_impl::shape::RI_Circle, "rigid_impl.shape.RI_Circle", rigid_impl::shape::RI_Shape,
                  [](core::ClassInfo& c) { c.field("radius", &rigid_impl::shape::RI_Circle::radius); })
