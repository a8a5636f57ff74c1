/*
 * Public distance joint over an RI_DistanceJoint twin, which holds the bodies, anchors, limits and
 * accumulated impulse. The constructor links the twin and then runs the ordinary setters, so
 * initial values meet the same checks as later ones. Anchors are exposed as views created on
 * demand, while limits are plain numbers stored through setWaking.
 */
#include "rigid/constraint/DistanceJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_DistanceJoint;

namespace {

core::Ref<RI_DistanceJoint> makeDistanceTwin() { return core::make<RI_DistanceJoint>(); }

}  // namespace

DistanceJoint::DistanceJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                             const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2,
                             double jointMin, double jointMax)
    : Constraint(makeDistanceTwin()) {
    // Shares the record already owned by the base, under its real type. The setters below
    // dereference this field, so it has to be filled first.
    ri_inner_zn = core::Ref<RI_DistanceJoint>(static_cast<RI_DistanceJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_anchor1(anchor1);
    set_anchor2(anchor2);
    set_jointMin(jointMin);
    set_jointMax(jointMax);
}

core::Ref<geom::MatMN> DistanceJoint::impulse() {
    auto m = core::make<geom::MatMN>(1, 1);
    // The joint holds a single scalar, so its impulse is one number: a jAcc of 2.5 gives the 1×1
    // matrix [2.5].
    m->setx(0, 0, ri_inner_zn->jAcc);
    return m;
}

core::Ref<geom::Vec3> DistanceJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    requireBody(body, "DistanceJoint::bodyImpulse");
    // An inactive joint reports zero without asking the twin, whatever jAcc still holds.
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> DistanceJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> DistanceJoint::set_body1(const core::Ref<phys::Body>& body1) {
    // The slot is passed along with the new body, so the twin handles the leaving and the arriving
    // body in one call. A null body empties the slot.
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> DistanceJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> DistanceJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

core::Ref<geom::Vec2> DistanceJoint::get_anchor1() {
    // The view is built once and cached in the twin, so repeated calls return the same vector
    // object.
    if (!ri_inner_zn->wrap_a1) ri_inner_zn->setup_a1();
    return ri_inner_zn->wrap_a1;
}

core::Ref<geom::Vec2> DistanceJoint::set_anchor1(const core::Ref<geom::Vec2>& anchor1) {
    // Fetching through the getter guarantees that the view exists before it is written.
    return assignAnchor(get_anchor1(), anchor1, "DistanceJoint::anchor1");
}

core::Ref<geom::Vec2> DistanceJoint::get_anchor2() {
    if (!ri_inner_zn->wrap_a2) ri_inner_zn->setup_a2();
    return ri_inner_zn->wrap_a2;
}

core::Ref<geom::Vec2> DistanceJoint::set_anchor2(const core::Ref<geom::Vec2>& anchor2) {
    return assignAnchor(get_anchor2(), anchor2, "DistanceJoint::anchor2");
}

double DistanceJoint::get_jointMin() const { return ri_inner_zn->jointMin; }

double DistanceJoint::set_jointMin(double jointMin) {
    // Limits may not change while a step is running; the check precedes both the store and the
    // wake.
    ri_inner_zn->immutable_midstep("DistanceJoint::jointMin");
    setWaking(ri_inner_zn->jointMin, jointMin);
    return get_jointMin();
}

double DistanceJoint::get_jointMax() const { return ri_inner_zn->jointMax; }

double DistanceJoint::set_jointMax(double jointMax) {
    ri_inner_zn->immutable_midstep("DistanceJoint::jointMax");
    setWaking(ri_inner_zn->jointMax, jointMax);
    return get_jointMax();
}

// Reads the flag held by the twin and computes nothing, so moving a body or changing a limit does
// not alter the answer by itself. Unlike the angle joint's test, it does not require both bodies.
bool DistanceJoint::isSlack() const { return ri_inner_zn->slack; }

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::DistanceJoint, "rigid.constraint.DistanceJoint", rigid::constraint::Constraint)
