/*
 * Public angle joint that keeps its bodies, limits and ratio in an RI_AngleJoint twin. The base
 * constructor receives the twin, and ri_inner_zn is a typed reference to that same record, so base
 * and derived methods work on one state. Numeric setters first refuse changes during a step, then
 * store and wake through setWaking.
 */
#include "rigid/constraint/AngleJoint.h"

#include "core/Error.h"
#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_AngleJoint;

namespace {

core::Ref<RI_AngleJoint> makeAngleTwin() { return core::make<RI_AngleJoint>(); }

}  // namespace

AngleJoint::AngleJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2, double jointMin,
                       double jointMax, double ratio)
    : Constraint(makeAngleTwin()) {
    // The downcast holds because makeAngleTwin produced the record given to the base. It must come
    // before the setters below, which all go through ri_inner_zn.
    ri_inner_zn = core::Ref<RI_AngleJoint>(static_cast<RI_AngleJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_jointMin(jointMin);
    set_jointMax(jointMax);
    set_ratio(ratio);
}

core::Ref<geom::MatMN> AngleJoint::impulse() {
    // A fresh 1×1 matrix each call, so editing it does not touch the accumulated jAcc.
    auto m = core::make<geom::MatMN>(1, 1);
    m->setx(0, 0, ri_inner_zn->jAcc);
    return m;
}

core::Ref<geom::Vec3> AngleJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    // The null check comes before the activity check: a null body raises an error even on an
    // inactive joint, while a real body then gets a zero vector.
    requireBody(body, "AngleJoint::bodyImpulse");
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> AngleJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> AngleJoint::set_body1(const core::Ref<phys::Body>& body1) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> AngleJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> AngleJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

double AngleJoint::get_jointMin() const { return ri_inner_zn->jointMin; }

double AngleJoint::set_jointMin(double jointMin) {
    // Checked before the comparison in setWaking, so writing an unchanged value is also subject to
    // it. The limits are not compared with each other here.
    ri_inner_zn->immutable_midstep("AngleJoint::jointMin");
    setWaking(ri_inner_zn->jointMin, jointMin);
    return get_jointMin();
}

double AngleJoint::get_jointMax() const { return ri_inner_zn->jointMax; }

double AngleJoint::set_jointMax(double jointMax) {
    ri_inner_zn->immutable_midstep("AngleJoint::jointMax");
    setWaking(ri_inner_zn->jointMax, jointMax);
    return get_jointMax();
}

double AngleJoint::get_ratio() const { return ri_inner_zn->ratio; }

double AngleJoint::set_ratio(double ratio) {
    ri_inner_zn->immutable_midstep("AngleJoint::ratio");
    setWaking(ri_inner_zn->ratio, ratio);
    return get_ratio();
}

bool AngleJoint::isSlack() {
    // Unlike the bodies' setters, which accept null, the test needs two rotations to compare.
    if (!ri_inner_zn->b1 || !ri_inner_zn->b2) throw core::Error("Error: AngleJoint::isSlack needs both bodies set");
    return ri_inner_zn->is_slack();
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::AngleJoint, "rigid.constraint.AngleJoint", rigid::constraint::Constraint)
