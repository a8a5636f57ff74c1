/*
 * Public line joint over an RI_LineJoint twin. It follows the pattern of the distance joint, with
 * a direction vector as a third live view and a two-part impulse. Bodies go through exchangeBody,
 * vectors are written into cached views by assignAnchor, and limits are guarded against changes
 * during a step before setWaking stores them.
 */
#include "rigid/constraint/LineJoint.h"

#include "rigid/geom/MatMN.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"

namespace rigid::constraint {

using rigid_impl::constraint::RI_LineJoint;

namespace {

core::Ref<RI_LineJoint> makeLineTwin() { return core::make<RI_LineJoint>(); }

}  // namespace

LineJoint::LineJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                     const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2,
                     const core::Ref<geom::Vec2>& direction, double jointMin, double jointMax)
    : Constraint(makeLineTwin()) {
    // The base was given an RI_LineJoint, which makes this cast valid; both fields now refer to
    // the one twin.
    ri_inner_zn = core::Ref<RI_LineJoint>(static_cast<RI_LineJoint*>(ri_inner.get()));
    ri_inner_zn->outer_zn = this;
    // The setters run only after the twin is linked. Null bodies are accepted, but a null anchor
    // or direction throws out of the constructor.
    set_body1(body1);
    set_body2(body2);
    set_anchor1(anchor1);
    set_anchor2(anchor2);
    set_direction(direction);
    set_jointMin(jointMin);
    set_jointMax(jointMax);
}

core::Ref<geom::MatMN> LineJoint::impulse() {
    // Two rows, one column: jAccx goes to row 0 and jAccy to row 1, so values 3 and -1 read as the
    // column (3, -1). Callers that expect the 1×1 result of the other joints must allow for the
    // extra row.
    auto m = core::make<geom::MatMN>(2, 1);
    m->setx(0, 0, ri_inner_zn->jAccx);
    m->setx(1, 0, ri_inner_zn->jAccy);
    return m;
}

core::Ref<geom::Vec3> LineJoint::bodyImpulse(const core::Ref<phys::Body>& body) {
    // Runs before the activity test, so a missing body is reported whether or not the joint is
    // active.
    requireBody(body, "LineJoint::bodyImpulse");
    if (!get_active()) return geom::Vec3::get(0, 0, 0);
    return ri_inner_zn->bodyImpulse(body->ri_inner.get());
}

core::Ref<phys::Body> LineJoint::get_body1() { return bodyOf(ri_inner_zn->b1.get()); }

core::Ref<phys::Body> LineJoint::set_body1(const core::Ref<phys::Body>& body1) {
    // The label names the property of the base class, so the text passed is the same for every
    // two-body joint.
    ri_inner_zn->exchangeBody(ri_inner_zn->b1, innerOf(body1), "Constraint::body1");
    return get_body1();
}

core::Ref<phys::Body> LineJoint::get_body2() { return bodyOf(ri_inner_zn->b2.get()); }

core::Ref<phys::Body> LineJoint::set_body2(const core::Ref<phys::Body>& body2) {
    ri_inner_zn->exchangeBody(ri_inner_zn->b2, innerOf(body2), "Constraint::body2");
    return get_body2();
}

core::Ref<geom::Vec2> LineJoint::get_anchor1() {
    if (!ri_inner_zn->wrap_a1) ri_inner_zn->setup_a1();
    return ri_inner_zn->wrap_a1;
}

core::Ref<geom::Vec2> LineJoint::set_anchor1(const core::Ref<geom::Vec2>& anchor1) {
    return assignAnchor(get_anchor1(), anchor1, "LineJoint::anchor1");
}

core::Ref<geom::Vec2> LineJoint::get_anchor2() {
    if (!ri_inner_zn->wrap_a2) ri_inner_zn->setup_a2();
    return ri_inner_zn->wrap_a2;
}

core::Ref<geom::Vec2> LineJoint::set_anchor2(const core::Ref<geom::Vec2>& anchor2) {
    return assignAnchor(get_anchor2(), anchor2, "LineJoint::anchor2");
}

core::Ref<geom::Vec2> LineJoint::get_direction() {
    // Built on first access like the anchor views, and shared by later callers.
    if (!ri_inner_zn->wrap_n) ri_inner_zn->setup_n();
    return ri_inner_zn->wrap_n;
}

core::Ref<geom::Vec2> LineJoint::set_direction(const core::Ref<geom::Vec2>& direction) {
    // Stores the components as they are: (3, 4) is kept with length 5 at this point and is not
    // scaled here.
    return assignAnchor(get_direction(), direction, "LineJoint::direction");
}

double LineJoint::get_jointMin() const { return ri_inner_zn->jointMin; }

double LineJoint::set_jointMin(double jointMin) {
    ri_inner_zn->immutable_midstep("LineJoint::jointMin");
    setWaking(ri_inner_zn->jointMin, jointMin);
    return get_jointMin();
}

double LineJoint::get_jointMax() const { return ri_inner_zn->jointMax; }

double LineJoint::set_jointMax(double jointMax) {
    ri_inner_zn->immutable_midstep("LineJoint::jointMax");
    // A limit equal to the stored one passes the step check but causes no wake.
    setWaking(ri_inner_zn->jointMax, jointMax);
    return get_jointMax();
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::LineJoint, "rigid.constraint.LineJoint", rigid::constraint::Constraint)
