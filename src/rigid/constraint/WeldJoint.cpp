/*
 * Passes the weld joint's properties to its internal record: two bodies, two local anchors and the
 * phase between the rotations. The constructor links facade and record before calling the setters,
 * since they all work through the typed reference. Impulse queries read the record's accumulated
 * values, while changes go through helpers inherited from the base or methods of the record.
 */
#include "rigid/constraint/WeldJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_WeldJoint;

namespace {

core::Ref<RI_WeldJoint> makeWeldTwin() { return core::make<RI_WeldJoint>(); }

}  // namespace

WeldJoint::WeldJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                     const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2, double phase)
    : Constraint(makeWeldTwin()) {
    // Both references point at one record; the downcast holds because makeWeldTwin created this
    // very type.
    ri_inner_zn = core::Ref<RI_WeldJoint>(static_cast<RI_WeldJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_anchor1(anchor1);
    set_anchor2(anchor2);
    set_phase(phase);
}

core::Ref<geom::MatMN> WeldJoint::impulse() {
    auto m = core::make<geom::MatMN>(3, 1);
    // Three rows in a fixed order: x and y from the anchor constraint, then the angular part from
    // the rotation constraint.
    m->setx(0, 0, ri_inner_zn->jAccx);
    m->setx(1, 0, ri_inner_zn->jAccy);
    m->setx(2, 0, ri_inner_zn->jAccz);
    return m;
}

core::Ref<geom::Vec3> WeldJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    requireBody(body, "WeldJoint::bodyImpulse");
    // Inactive joints answer zero after the body check, without consulting the record.
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> WeldJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> WeldJoint::set_body1(const core::Ref<phys::Body>& body1) {
    // The exchange is left to the record, and the result is read back from its slot.
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> WeldJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> WeldJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

core::Ref<geom::Vec2> WeldJoint::get_anchor1() {
    // The view is set up on first use and kept in the record for later calls.
    if (!ri_inner_zn->wrap_a1) ri_inner_zn->setup_a1();
    return ri_inner_zn->wrap_a1;
}

core::Ref<geom::Vec2> WeldJoint::set_anchor1(const core::Ref<geom::Vec2>& anchor1) {
    return assignAnchor(get_anchor1(), anchor1, "WeldJoint::anchor1");
}

core::Ref<geom::Vec2> WeldJoint::get_anchor2() {
    if (!ri_inner_zn->wrap_a2) ri_inner_zn->setup_a2();
    return ri_inner_zn->wrap_a2;
}

core::Ref<geom::Vec2> WeldJoint::set_anchor2(const core::Ref<geom::Vec2>& anchor2) {
    return assignAnchor(get_anchor2(), anchor2, "WeldJoint::anchor2");
}

double WeldJoint::get_phase() const { return ri_inner_zn->phase; }

double WeldJoint::set_phase(double phase) {
    // Guarded before the write, so a refused change leaves the phase as it was.
    ri_inner_zn->immutable_midstep("WeldJoint::phase");
    setWaking(ri_inner_zn->phase, phase);
    return get_phase();
}

}  // namespace rigid::constraint

// Registers the name and base class only; no members are listed.
CORE_DEFINE_CLASS(rigid::constraint::WeldJoint, "rigid.constraint.WeldJoint", rigid::constraint::Constraint)
