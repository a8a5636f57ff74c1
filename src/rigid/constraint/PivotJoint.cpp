/*
 * Connects the public pivot joint to its internal record, which stores the bodies, anchors and
 * accumulated impulses. The base constructor receives the record first; the derived constructor
 * then keeps a typed reference to it, sets its back pointer and runs the public setters, so
 * construction and later changes take one path. Reads go straight to the record, so the facade
 * keeps no second copy of a setting.
 */
#include "rigid/constraint/PivotJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_PivotJoint;

namespace {

core::Ref<RI_PivotJoint> makePivotTwin() { return core::make<RI_PivotJoint>(); }

}  // namespace

PivotJoint::PivotJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                       const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2)
    : Constraint(makePivotTwin()) {
    // The cast is valid because makePivotTwin built exactly this type; both references now share
    // one record. The setters below use ri_inner_zn, so it must be filled before they run.
    ri_inner_zn = core::Ref<RI_PivotJoint>(static_cast<RI_PivotJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_anchor1(anchor1);
    set_anchor2(anchor2);
}

core::Ref<geom::MatMN> PivotJoint::impulse() {
    auto m = core::make<geom::MatMN>(2, 1);
    m->setx(0, 0, ri_inner_zn->jAccx);
    m->setx(1, 0, ri_inner_zn->jAccy);
    return m;
}

core::Ref<geom::Vec3> PivotJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    // The body check comes before the active test, so an inactive joint puts its argument through
    // it too.
    requireBody(body, "PivotJoint::bodyImpulse");
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> PivotJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> PivotJoint::set_body1(const core::Ref<phys::Body>& body1) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> PivotJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> PivotJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

core::Ref<geom::Vec2> PivotJoint::get_anchor1() {
    // Set up on the first request only; later calls hand out the same stored vector.
    if (!ri_inner_zn->wrap_a1) ri_inner_zn->setup_a1();
    return ri_inner_zn->wrap_a1;
}

core::Ref<geom::Vec2> PivotJoint::set_anchor1(const core::Ref<geom::Vec2>& anchor1) {
    // Calling the getter first gives the assignment a view to write to, even in the constructor.
    return assignAnchor(get_anchor1(), anchor1, "PivotJoint::anchor1");
}

core::Ref<geom::Vec2> PivotJoint::get_anchor2() {
    if (!ri_inner_zn->wrap_a2) ri_inner_zn->setup_a2();
    return ri_inner_zn->wrap_a2;
}

core::Ref<geom::Vec2> PivotJoint::set_anchor2(const core::Ref<geom::Vec2>& anchor2) {
    return assignAnchor(get_anchor2(), anchor2, "PivotJoint::anchor2");
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::PivotJoint, "rigid.constraint.PivotJoint", rigid::constraint::Constraint)
