// A body's coordinate conversions, impulses, operations on all its shapes,
// re-centring and turning about a point, and the point test.
#include <cmath>
#include <string>

#include "core/Error.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/LentVec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Checks.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Body;

using LentVec2 = geom::LentVec2;

namespace {

// A dynamic body without mass or inertia (one in no space may have none)
// has an infinite inverse: any impulse, even a zero one, would leave its
// velocity NaN or infinite, which it would carry into a space.
[[noreturn]] void refuseUnboundedImpulse(const char* what) {
    throw core::Error(std::string("Error: ") + what +
                      " would leave the body's velocity NaN or infinite; give a dynamic body a mass and an "
                      "inertia before an impulse");
}

}  // namespace

// Everything here that reads axisx or axisy goes through this first, because both are derived from
// the rotation and can be out of date after it changes.
void Body::freshAxis() { ri_inner->validate_axis(); }

// Serves all four public conversions: toWorld picks the direction, and point says whether the
// body's position takes part. With axisx 1 and axisy 0 (a quarter turn) and the body at (10, 0),
// the local point (2, 0) turns to (0, 2) and becomes (10, 2) in the world; going back, (10, 2)
// less the position is (0, 2), which turns back to (2, 0).
core::Ref<geom::Vec2> Body::convert(const core::Ref<geom::Vec2>& v, bool weak, bool point, bool toWorld,
                                    const char* what) {
    geom::Vec2::requireLive(v.get(), what);
    freshAxis();
    const RI_Body& b = *ri_inner;
    // axisx serves as the sine of the rotation and axisy as its cosine; swapping them would turn
    // everything the wrong way.
    const double s = b.axisx;
    const double c = b.axisy;
    double x = v->readX();
    double y = v->readY();
    double rx;
    double ry;
    if (toWorld) {
        rx = c * x - s * y;
        ry = s * x + c * y;
        if (point) {
            rx += b.posx;
            ry += b.posy;
        }
    } else {
        // The inverse undoes the steps in reverse order: the position comes off before the turn,
        // whereas towards the world it is added after it.
        if (point) {
            x -= b.posx;
            y -= b.posy;
        }
        rx = c * x + s * y;
        ry = c * y - s * x;
    }
    // Both components are already in locals, so a weak argument can be given back before the
    // result is taken.
    geom::Vec2::releaseWeak(v);
    return geom::Vec2::get(rx, ry, weak);
}

core::Ref<geom::Vec2> Body::localPointToWorld(const core::Ref<geom::Vec2>& point, bool weak) {
    return convert(point, weak, true, true, "Body::localPointToWorld");
}
core::Ref<geom::Vec2> Body::worldPointToLocal(const core::Ref<geom::Vec2>& point, bool weak) {
    return convert(point, weak, true, false, "Body::worldPointToLocal");
}
// A vector is only turned, so the body's position has no effect: the body in convert's example
// takes the local vector (2, 0) to (0, 2).
core::Ref<geom::Vec2> Body::localVectorToWorld(const core::Ref<geom::Vec2>& vector, bool weak) {
    return convert(vector, weak, false, true, "Body::localVectorToWorld");
}
core::Ref<geom::Vec2> Body::worldVectorToLocal(const core::Ref<geom::Vec2>& vector, bool weak) {
    return convert(vector, weak, false, false, "Body::worldVectorToLocal");
}

// Without a pos the impulse changes only the linear velocity; with one, given in world
// coordinates, it also adds spin. New velocities are worked out in locals and stored together at
// the end. The paths that return or refuse a value after the liveness checks give back weak
// arguments themselves, so a new exit must do the same.
core::Ref<Body> Body::applyImpulse(const core::Ref<geom::Vec2>& impulse, const core::Ref<geom::Vec2>& pos,
                                   bool sleepable) {
    geom::Vec2::requireLive(impulse.get(), "Body::applyImpulse");
    if (pos) geom::Vec2::requireLive(pos.get(), "Body::applyImpulse");
    RI_Body& b = *ri_inner;
    // A sleepable impulse on a sleeping body is dropped whole: its velocity stays as it was and it
    // is not woken.
    if (sleepable && b.component && b.component->sleeping) {
        geom::Vec2::releaseWeak(impulse);
        if (pos) geom::Vec2::releaseWeak(pos);
        return core::Ref<Body>(this);
    }
    const double ix = impulse->readX();
    const double iy = impulse->readY();
    const double px = pos ? pos->readX() : 0;
    const double py = pos ? pos->readY() : 0;
    // Refused before the velocities change: a NaN or infinite impulse would
    // reach every body the body touches in the next step.
    if (!std::isfinite(ix) || !std::isfinite(iy) || !std::isfinite(px) || !std::isfinite(py)) {
        geom::Vec2::releaseWeak(impulse);
        if (pos) geom::Vec2::releaseWeak(pos);
        rigid_impl::util::ri_refuseNonFinite("Body::applyImpulse");
    }
    // imass is derived, so it must be validated before it is used; the same goes for iinertia
    // below, which is needed only when there is a pos.
    b.validate_mass();
    const double velx = b.velx + ix * b.imass;
    const double vely = b.vely + iy * b.imass;
    double angvel = b.angvel;
    if (pos) {
        // The arm runs from the body's position to pos. An arm of (2, 0) and an impulse of (0, 3)
        // give 2 * 3 - 0 * 0 = 6, and with an iinertia of 0.5 the angular velocity grows by 3.
        const double rx = px - b.posx;
        const double ry = py - b.posy;
        b.validate_inertia();
        angvel += (rx * iy - ry * ix) * b.iinertia;
    }
    if (pos) geom::Vec2::releaseWeak(pos);
    geom::Vec2::releaseWeak(impulse);
    // Finite arguments can still give an unusable result through an infinite inverse or an
    // overflow. All three values are tested before any is stored, so a refusal leaves the old
    // velocity whole.
    if (!std::isfinite(velx) || !std::isfinite(vely) || !std::isfinite(angvel))
        refuseUnboundedImpulse("Body::applyImpulse");
    b.velx = velx;
    b.vely = vely;
    b.angvel = angvel;
    if (!sleepable && b.isDynamic()) b.wake();
    return core::Ref<Body>(this);
}

// The spin-only counterpart of applyImpulse, with the same order: drop for a sleeping body, check,
// compute in a local, test, store, wake.
core::Ref<Body> Body::applyAngularImpulse(double impulse, bool sleepable) {
    RI_Body& b = *ri_inner;
    if (sleepable && b.component && b.component->sleeping) return core::Ref<Body>(this);
    rigid_impl::util::ri_requireFinite(impulse, "Body::applyAngularImpulse");
    b.validate_inertia();
    const double angvel = b.angvel + impulse * b.iinertia;
    if (!std::isfinite(angvel)) refuseUnboundedImpulse("Body::applyAngularImpulse");
    b.angvel = angvel;
    if (!sleepable && b.isDynamic()) b.wake();
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::translateShapes(const core::Ref<geom::Vec2>& translation) {
    geom::Vec2::requireLive(translation.get(), "Body::translateShapes");
    // Checked once for all shapes, so that none moves when the value is refused.
    if (!std::isfinite(translation->readX()) || !std::isfinite(translation->readY())) {
        geom::Vec2::releaseWeak(translation);
        rigid_impl::util::ri_refuseNonFinite("Body::translateShapes");
    }
    // Every shape receives the same vector, so a weak one has to stay live until the walk is over;
    // lent holds it until then.
    LentVec2 lent(translation);
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->wrapper()->translate(translation);
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::rotateShapes(double angle) {
    rigid_impl::util::ri_requireFinite(angle, "Body::rotateShapes");
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->wrapper()->rotate(angle);
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::scaleShapes(double scaleX, double scaleY) {
    // Both factors are checked before the walk, so a bad scaleY cannot leave some shapes already
    // scaled.
    rigid_impl::util::ri_requireFinite(scaleX, "Body::scaleShapes");
    rigid_impl::util::ri_requireFinite(scaleY, "Body::scaleShapes");
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->wrapper()->scale(scaleX, scaleY);
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::transformShapes(const core::Ref<geom::Mat23>& matrix) {
    rigid_impl::util::ri_requireArgument(matrix, "Body::transformShapes");
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->wrapper()->transform(matrix);
    return core::Ref<Body>(this);
}

// Makes the centre of mass the body's origin without moving the shapes in the world: the shapes
// shift one way in local space and the position shifts the other way. For an unturned body at (10,
// 5) with a local centre of (2, 0), the shapes move by (-2, 0) and the position becomes (12, 5),
// where the centre already was.
core::Ref<Body> Body::align() {
    RI_Body& b = *ri_inner;
    b.validate_localCOM();
    // d is used by two calls and disposed at the end, so it must not be weak: the conversion would
    // release it.
    core::Ref<geom::Vec2> d = geom::Vec2::get(-b.localCOMx, -b.localCOMy);
    translateShapes(d);
    // The shift is turned into world axes as a vector; converting it as a point would add the
    // position as well.
    core::Ref<geom::Vec2> t = localVectorToWorld(d);
    get_position()->subeq(t);
    // The previous pose used by continuous collision moves with the body.
    if (b.pre_posx < rigid_impl::RI_Const::POSINF()) {
        b.pre_posx -= t->readX();
        b.pre_posy -= t->readY();
    }
    d->dispose();
    t->dispose();
    return core::Ref<Body>(this);
}

// Turns the position about centre and then adds the same angle to the rotation, so the body moves
// as if fixed to that point. With the position at (3, 0), the centre at (1, 0) and a half turn,
// the offset (2, 0) becomes (-2, 0) and the position (-1, 0).
core::Ref<Body> Body::rotate(const core::Ref<geom::Vec2>& centre, double angle) {
    geom::Vec2::requireLive(centre.get(), "Body::rotate");
    LentVec2 lent(centre);
    core::Ref<geom::Vec2> del = get_position()->sub(centre);
    del->rotate(angle);
    get_position()->set(centre->add(del, true));
    del->dispose();
    set_rotation(ri_inner->rot + angle);
    return core::Ref<Body>(this);
}

// Hands the same inner material to each shape now in the list, with no copy made; a shape added
// later is not affected. The filter and fluid setters below work the same way.
core::Ref<Body> Body::setShapeMaterials(const core::Ref<Material>& material) {
    rigid_impl::util::ri_requireArgument(material, "Body::setShapeMaterials");
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->setMaterial(material->ri_inner.get());
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::setShapeFilters(const core::Ref<dynamics::InteractionFilter>& filter) {
    rigid_impl::util::ri_requireArgument(filter, "Body::setShapeFilters");
    for (auto* node = ri_inner->shapes->head; node; node = node->next) node->elt->setFilter(filter->ri_inner.get());
    return core::Ref<Body>(this);
}

core::Ref<Body> Body::setShapeFluidProperties(const core::Ref<FluidProperties>& fluidProperties) {
    rigid_impl::util::ri_requireArgument(fluidProperties, "Body::setShapeFluidProperties");
    for (auto* node = ri_inner->shapes->head; node; node = node->next)
        node->elt->setFluid(fluidProperties->ri_inner.get());
    return core::Ref<Body>(this);
}

// Stops at the first shape that holds the point, so a body without shapes contains nothing. The
// point is lent because several shapes may have to read it.
bool Body::contains(const core::Ref<geom::Vec2>& point) {
    geom::Vec2::requireLive(point.get(), "Body::contains");
    LentVec2 lent(point);
    for (auto* node = ri_inner->shapes->head; node; node = node->next)
        if (node->elt->wrapper()->contains(point)) return true;
    return false;
}

}  // namespace rigid::phys
