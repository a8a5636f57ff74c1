/*
 * Exposes the four-body pulley joint by passing each property to its internal record. Bodies are
 * exchanged in the record's slots, anchors are written through vectors set up on first request,
 * and the limits and ratio go through a midstep guard before they are stored. The constructor runs
 * those same setters, so it depends on the typed record reference being in place before the first
 * of them.
 */
#include "rigid/constraint/PulleyJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_PulleyJoint;

namespace {

core::Ref<RI_PulleyJoint> makePulleyTwin() { return core::make<RI_PulleyJoint>(); }

}  // namespace

// The base takes the new record before the body runs, and the static_cast recovers the type that
// makePulleyTwin created. After that the order is bodies, anchors, ratio and finally the two
// limits, each through its public setter, so the guards and waking in those setters apply during
// construction as well.
PulleyJoint::PulleyJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                         const core::Ref<phys::Body>& body3, const core::Ref<phys::Body>& body4,
                         const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2,
                         const core::Ref<geom::Vec2>& anchor3, const core::Ref<geom::Vec2>& anchor4, double jointMin,
                         double jointMax, double ratio)
    : Constraint(makePulleyTwin()) {
    ri_inner_zn = core::Ref<RI_PulleyJoint>(static_cast<RI_PulleyJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    set_body1(body1);
    set_body2(body2);
    set_body3(body3);
    set_body4(body4);
    set_anchor1(anchor1);
    set_anchor2(anchor2);
    set_anchor3(anchor3);
    set_anchor4(anchor4);
    set_ratio(ratio);
    set_jointMin(jointMin);
    set_jointMax(jointMax);
}

core::Ref<geom::MatMN> PulleyJoint::impulse() {
    auto m = core::make<geom::MatMN>(1, 1);
    // One row is enough because the two ropes form a single constraint on their combined length;
    // one accumulated impulse stands for both.
    m->setx(0, 0, ri_inner_zn->jAcc);
    return m;
}

core::Ref<geom::Vec3> PulleyJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    requireBody(body, "PulleyJoint::bodyImpulse");
    // An inactive joint reports zero here without asking the record, whatever impulse it still has
    // stored.
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> PulleyJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> PulleyJoint::set_body1(const core::Ref<phys::Body>& body1) {
    // The label names the base class's property, unlike the anchor and limit labels, which name
    // PulleyJoint. The value returned is read from the slot after the exchange.
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> PulleyJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> PulleyJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

core::Ref<phys::Body> PulleyJoint::get_body3() { return bodyOf(ri_inner_zn->b3.get()); }

core::Ref<phys::Body> PulleyJoint::set_body3(const core::Ref<phys::Body>& body3) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b3, innerOf(body3), "Constraint::body3");
    return get_body3();
}

core::Ref<phys::Body> PulleyJoint::get_body4() { return bodyOf(ri_inner_zn->b4.get()); }

core::Ref<phys::Body> PulleyJoint::set_body4(const core::Ref<phys::Body>& body4) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b4, innerOf(body4), "Constraint::body4");
    return get_body4();
}

core::Ref<geom::Vec2> PulleyJoint::get_anchor1() {
    // wrap_a1 stays empty until somebody asks for the anchor; setup_a1 then runs once and the
    // stored vector serves later calls. The other three anchors work the same way, each with its
    // own slot and setup call.
    if (!ri_inner_zn->wrap_a1) ri_inner_zn->setup_a1();
    return ri_inner_zn->wrap_a1;
}

core::Ref<geom::Vec2> PulleyJoint::set_anchor1(const core::Ref<geom::Vec2>& anchor1) {
    // The target is the joint's own view, fetched through the getter so that it exists before the
    // assignment.
    return assignAnchor(get_anchor1(), anchor1, "PulleyJoint::anchor1");
}

core::Ref<geom::Vec2> PulleyJoint::get_anchor2() {
    if (!ri_inner_zn->wrap_a2) ri_inner_zn->setup_a2();
    return ri_inner_zn->wrap_a2;
}

core::Ref<geom::Vec2> PulleyJoint::set_anchor2(const core::Ref<geom::Vec2>& anchor2) {
    return assignAnchor(get_anchor2(), anchor2, "PulleyJoint::anchor2");
}

core::Ref<geom::Vec2> PulleyJoint::get_anchor3() {
    if (!ri_inner_zn->wrap_a3) ri_inner_zn->setup_a3();
    return ri_inner_zn->wrap_a3;
}

core::Ref<geom::Vec2> PulleyJoint::set_anchor3(const core::Ref<geom::Vec2>& anchor3) {
    return assignAnchor(get_anchor3(), anchor3, "PulleyJoint::anchor3");
}

core::Ref<geom::Vec2> PulleyJoint::get_anchor4() {
    if (!ri_inner_zn->wrap_a4) ri_inner_zn->setup_a4();
    return ri_inner_zn->wrap_a4;
}

core::Ref<geom::Vec2> PulleyJoint::set_anchor4(const core::Ref<geom::Vec2>& anchor4) {
    return assignAnchor(get_anchor4(), anchor4, "PulleyJoint::anchor4");
}

double PulleyJoint::get_jointMin() const { return ri_inner_zn->jointMin; }

double PulleyJoint::set_jointMin(double jointMin) {
    // The guard precedes the write, so a refusal to change during a step leaves the old limit in
    // place.
    ri_inner_zn->immutable_midstep("PulleyJoint::jointMin");
    // The field goes in together with the new value, so storing and waking are left to one helper
    // shared by both limits and the ratio.
    setWaking(ri_inner_zn->jointMin, jointMin);
    return get_jointMin();
}

double PulleyJoint::get_jointMax() const { return ri_inner_zn->jointMax; }

double PulleyJoint::set_jointMax(double jointMax) {
    ri_inner_zn->immutable_midstep("PulleyJoint::jointMax");
    setWaking(ri_inner_zn->jointMax, jointMax);
    return get_jointMax();
}

double PulleyJoint::get_ratio() const { return ri_inner_zn->ratio; }

// The ratio weights the second rope. With ratio 2, a first rope of 30 and a second of 10 count as
// 30 + 2 × 10 = 50, and it is this 50 that the limits are compared with.
double PulleyJoint::set_ratio(double ratio) {
    ri_inner_zn->immutable_midstep("PulleyJoint::ratio");
    setWaking(ri_inner_zn->ratio, ratio);
    return get_ratio();
}

// Reads a flag kept in the record; no rope is measured at the time of the call.
bool PulleyJoint::isSlack() const { return ri_inner_zn->slack; }

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::PulleyJoint, "rigid.constraint.PulleyJoint", rigid::constraint::Constraint)
