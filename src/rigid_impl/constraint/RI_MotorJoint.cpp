/*
 * Drives a weighted difference of two bodies' angular velocities to a set rate. preStep computes
 * the effective mass, the impulse limit and the rescaled accumulator; warmStart replays that
 * accumulator, and applyImpulseVel then corrects it and applies the change. Body 1 receives the
 * impulse negated and body 2 receives it times ratio, in each place it is applied or reported.
 */
#include "rigid_impl/constraint/RI_MotorJoint.h"

#include "core/Error.h"
#include "rigid/constraint/MotorJoint.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/constraint/RI_JointParts.h"

namespace rigid_impl::constraint {

RI_MotorJoint::RI_MotorJoint() {
    kind = RI_JointKind::Motor;
    velocity_ = true;
}

RI_MotorJoint::~RI_MotorJoint() = default;

int32_t RI_MotorJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

void RI_MotorJoint::clearcache() {
    jAcc = 0;
    // Makes the next preStep treat its own step length as the previous one, so no rescaling takes
    // place.
    pre_dt = -1.0;
}

void RI_MotorJoint::validate() {
    if (!b1 || !b2) throw core::Error("Error: MotorJoint cannot be simulated null bodies");
    if (b1 == b2) throw core::Error("Error: MotorJoint cannot be simulated with body1 == body2");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, false);
    checkSomeDynamic(bodies, 2, false);
}

bool RI_MotorJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    const double s = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    // The ratio is squared because it scales both the impulse on body 2 and the velocity read from
    // it. With ratio 2 and inverse inertias 1 and 0.5, k is 4 * 0.5 + 1 = 3.
    const double k = ratio * ratio * b2->sinertia + b1->sinertia;
    // Neither body turns under the motor: it applies nothing (rather than
    // an infinite mass).
    if (k != 0) {
        kMass = 1 / k;
    } else {
        kMass = 0;
        jAcc = 0;
    }
    jAcc *= s;
    jMax = maxForce * dt;
    return false;
}

void RI_MotorJoint::warmStart() {
    b1->angvel -= b1->iinertia * jAcc;
    b2->angvel += ratio * b2->iinertia * jAcc;
}

bool RI_MotorJoint::applyImpulseVel() {
    // A positive error means the difference is above the rate, and it lowers the accumulator.
    const double e = ratio * (b2->angvel + b2->kinangvel) - b1->angvel - b1->kinangvel - rate;
    const double old = jAcc;
    double j = old - e * kMass;
    jAcc = j;
    if (breakUnderForce) {
        // Breaking returns with the unbounded total stored and the velocities unchanged.
        if (j > jMax || j < -jMax) return true;
    } else {
        // The total is bounded, not the increment: with jMax 10 and a total of 8, a wanted 13
        // becomes 10 and just 2 is applied.
        if (j < -jMax)
            j = -jMax;
        else if (j > jMax)
            j = jMax;
        jAcc = j;
    }
    const double dj = j - old;
    b1->angvel -= b1->iinertia * dj;
    b2->angvel += ratio * b2->iinertia * dj;
    return false;
}

core::Ref<rigid::geom::Vec3> RI_MotorJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    if (b == b1.get()) return rigid::geom::Vec3::get(0, 0, -jAcc);
    return rigid::geom::Vec3::get(0, 0, ratio * jAcc);
}

core::Ref<rigid::constraint::Constraint> RI_MotorJoint::copy(CopyTable* dict, CopyTable* todo) {
    auto ret = core::make<rigid::constraint::MotorJoint>(nullptr, nullptr, rate, ratio);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::MotorJoint, &RI_MotorJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::MotorJoint, &RI_MotorJoint::b2>);
    return kept;
}

}  // namespace rigid_impl::constraint
