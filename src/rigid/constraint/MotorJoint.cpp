/*
 * Public motor joint over an RI_MotorJoint twin, driven by a rate and a ratio instead of limits
 * and anchors. Construction links the twin and then applies bodies and numbers through the public
 * setters. Later changes take the same path: refused during a step, otherwise stored and followed
 * by a wake if the value differs.
 */
#include "rigid/constraint/MotorJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_MotorJoint;

namespace {

core::Ref<RI_MotorJoint> makeMotorTwin() { return core::make<RI_MotorJoint>(); }

}  // namespace

MotorJoint::MotorJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2, double rate,
                       double ratio)
    : Constraint(makeMotorTwin()) {
    // Typed access to the twin the base already holds; no second record is made. The setters below
    // depend on it.
    ri_inner_zn = core::Ref<RI_MotorJoint>(static_cast<RI_MotorJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_rate(rate);
    set_ratio(ratio);
}

core::Ref<geom::MatMN> MotorJoint::impulse() {
    auto m = core::make<geom::MatMN>(1, 1);
    // Copies the accumulated scalar into a new matrix, so a result kept by the caller does not
    // follow later steps.
    m->setx(0, 0, ri_inner_zn->jAcc);
    return m;
}

core::Ref<geom::Vec3> MotorJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    requireBody(body, "MotorJoint::bodyImpulse");
    // Inactive motors give a zero vector for any body that is not null.
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> MotorJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> MotorJoint::set_body1(const core::Ref<phys::Body>& body1) {
    // Null detaches the body on this side; the getter then returns null as well.
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> MotorJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> MotorJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

double MotorJoint::get_ratio() const { return ri_inner_zn->ratio; }

double MotorJoint::set_ratio(double ratio) {
    ri_inner_zn->immutable_midstep("MotorJoint::ratio");
    setWaking(ri_inner_zn->ratio, ratio);
    return get_ratio();
}

double MotorJoint::get_rate() const { return ri_inner_zn->rate; }

double MotorJoint::set_rate(double rate) {
    // Guards the rate against a change halfway through a step, when part of the solving may
    // already have used the old one.
    ri_inner_zn->immutable_midstep("MotorJoint::rate");
    setWaking(ri_inner_zn->rate, rate);
    return get_rate();
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::MotorJoint, "rigid.constraint.MotorJoint", rigid::constraint::Constraint)
