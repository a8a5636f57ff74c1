/*
 * Shows an engine fluid arbiter's overlap and its last buoyancy and drag impulses to programs.
 * Each accessor goes through `fluid()` to the engine record and keeps no state here. The impulse
 * queries choose a sign by comparing the body's twin with the record's second body, and the total
 * is built from the two single queries. The block at the end registers the same members by name
 * for dynamic access.
 */
#include "rigid/dynamics/FluidArbiter.h"

#include "core/Error.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/dynamics/RI_FluidArbiter.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_FluidArbiter;

RI_FluidArbiter& FluidArbiter::fluid() const { return *twin().fluidarb; }

// The view is made on the first read and then kept in `wrap_position`, so later reads answer the
// same object.
core::Ref<geom::Vec2> FluidArbiter::get_position() {
    RI_FluidArbiter& a = fluid();
    if (!a.wrap_position) a.getposition();
    return a.wrap_position;
}

core::Ref<geom::Vec2> FluidArbiter::set_position(const core::Ref<geom::Vec2>& value) {
    geom::Vec2::requireLive(value.get(), "FluidArbiter::position");
    core::Ref<geom::Vec2> centre = get_position();
    // Both components are read before the write and before the release, because a weak vector must
    // not be read once it is back in its pool.
    const double x = value->readX();
    const double y = value->readY();
    centre->writePair(x, y);
    geom::Vec2::releaseWeak(value);
    return centre;
}

double FluidArbiter::get_overlap() const { return fluid().overlap; }

double FluidArbiter::set_overlap(double value) {
    fluid().overlap = value;
    return value;
}

core::Ref<geom::Vec3> FluidArbiter::buoyancyImpulse(const core::Ref<phys::Body>& body) {
    const RI_FluidArbiter& a = fluid();
    // With no body there is no centre to take a moment about, so z is 0.
    if (!body) return geom::Vec3::get(a.buoyx, a.buoyy, 0);
    // z is the cross product of the arm r2 and the impulse: arm (2, 0) with impulse (0, -10) gives
    // -10 * 2 - 0 * 0 = -20.
    if (body->ri_inner.get() == a.b2) return geom::Vec3::get(a.buoyx, a.buoyy, a.buoyy * a.r2x - a.buoyx * a.r2y);
    // The first body gets the opposite impulse, with the moment taken over its own arm r1.
    return geom::Vec3::get(-a.buoyx, -a.buoyy, -(a.buoyy * a.r1x - a.buoyx * a.r1y));
}

core::Ref<geom::Vec3> FluidArbiter::dragImpulse(const core::Ref<phys::Body>& body) {
    const RI_FluidArbiter& a = fluid();
    // Unlike buoyancy, drag carries its angular part `adamp` even when the body is null; for the
    // first body all three parts change sign.
    const double s = !body || body->ri_inner.get() == a.b2 ? 1 : -1;
    return geom::Vec3::get(a.dampx * s, a.dampy * s, a.adamp * s);
}

core::Ref<geom::Vec3> FluidArbiter::totalImpulse(const core::Ref<phys::Body>& body, bool) {
    core::Ref<geom::Vec3> buoyancy = buoyancyImpulse(body);
    core::Ref<geom::Vec3> drag = dragImpulse(body);
    // The sum is gathered in the drag vector, which goes to the caller; the buoyancy vector is
    // only a temporary and is disposed here.
    drag->set_x(drag->get_x() + buoyancy->get_x());
    drag->set_y(drag->get_y() + buoyancy->get_y());
    drag->set_z(drag->get_z() + buoyancy->get_z());
    buoyancy->dispose();
    return drag;
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::FluidArbiter, "rigid.dynamics.FluidArbiter", rigid::dynamics::Arbiter,
                  [](core::ClassInfo& c) {
                      using T = rigid::dynamics::FluidArbiter;
                      c.property(
                          "position", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_position()); },
                          [](core::Object& o, const core::Value& v) {
                              static_cast<T&>(o).set_position(v.as<rigid::geom::Vec2>());
                          });
                      c.property(
                          "overlap", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_overlap()); },
                          [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_overlap(v.asFloat()); });
                      c.function("get_position", &T::get_position);
                      c.function("set_position", &T::set_position);
                      c.function("get_overlap", &T::get_overlap);
                      c.function("set_overlap", &T::set_overlap);
                      c.function("buoyancyImpulse", &T::buoyancyImpulse);
                      c.function("dragImpulse", &T::dragImpulse);
                      c.function("totalImpulse", &T::totalImpulse);
                  })
RI_FACADE_MAKER(rigid::dynamics::FluidArbiter)
