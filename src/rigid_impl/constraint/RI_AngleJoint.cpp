/*
 * Solves a limit on the weighted difference of two body rotations. `preStep` finds which limit is
 * violated and prepares the mass, softness and force bound; `warmStart` replays the stored
 * impulse, and the velocity and position passes then correct what remains. They share `scale`, the
 * side being pushed, and `kMass`, so they depend on `preStep` having run for the current step. A
 * true result from a solver method means that the joint breaks.
 */
#include "rigid_impl/constraint/RI_AngleJoint.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "rigid/constraint/AngleJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/util/Debug.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/constraint/RI_AngleDraw.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "rigid_impl/constraint/RI_JointParts.h"

namespace rigid_impl::constraint {

namespace jm = joint_math;

RI_AngleJoint::RI_AngleJoint() : jMax(RI_Const::POSINF()) { kind = RI_JointKind::Angle; }

RI_AngleJoint::~RI_AngleJoint() = default;

int32_t RI_AngleJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

// The -1 marks that there is no previous step, so the next `preStep` scales the stored impulse by
// 1 instead of by a stale ratio.
void RI_AngleJoint::clearcache() {
    jAcc = 0;
    pre_dt = -1.0;
    slack = false;
}

// The null test comes first because the checks after it dereference both bodies.
void RI_AngleJoint::validate() {
    if (!b1 || !b2) throw core::Error("Error: AngleJoint cannot be simulated null bodies");
    if (b1 == b2) throw core::Error("Error: AngleJoint cannot be simulated with body1 == body2");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, false);
    if (jointMin > jointMax) throw core::Error("Error: AngleJoint must have jointMin <= jointMax");
    checkSomeDynamic(bodies, 2, false);
}

// With limits -1 and 1, C = 1.5 gives e = 0.5 and scale 1, and C = -1.25 gives e = 0.25 and scale
// -1, so outside a range e is positive. With equal limits scale stays 1 and e carries the sign.
// `equal` must already match the limits.
bool RI_AngleJoint::outOfRange(double& e) {
    const double c = ratio * b2->rot - b1->rot;
    if (equal) {
        e = c - jointMax;
        scale = 1;
    } else if (jointMin > c) {
        e = jointMin - c;
        scale = -1;
    } else if (c > jointMax) {
        e = c - jointMax;
        scale = 1;
    } else {
        scale = 0;
        return false;
    }
    return true;
}

void RI_AngleJoint::applyAngular(double j) {
    b1->angvel -= scale * b1->iinertia * j;
    b2->angvel += ratio * scale * b2->iinertia * j;
}

bool RI_AngleJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    const double old = pre_dt;
    pre_dt = dt;
    stepped = true;
    equal = jointMin == jointMax;
    double e = 0;
    if (!outOfRange(e)) {
        slack = true;
        return false;
    }
    slack = false;
    // Inverse of the effective mass: with ratio 2 and inverse inertias 1 for body 1 and 0.5 for
    // body 2 it is 4 * 0.5 + 1 = 3, so `kMass` is 1/3. A sum of zero means that neither body can
    // turn, so the division is skipped and the stored impulse dropped.
    kMass = ratio * ratio * b2->sinertia + b1->sinertia;
    if (kMass != 0) {
        kMass = 1 / kMass;
    } else {
        jAcc = 0;
    }
    // A stiff joint gets no bias: its error, and breaking under that error, is left to
    // `applyImpulsePos`.
    if (stiff) {
        gamma = bias = 0;
    } else {
        if (breakUnderError && e * e > maxError * maxError) return true;
        const jm::Softness s = jm::soften(frequency, damping, dt);
        if (!s.usable()) {
            kMass = gamma = bias = jAcc = 0;
        } else {
            gamma = s.gamma;
            kMass *= s.ig;
            bias = std::clamp(s.biasCoef * e, -maxError, maxError);
        }
    }
    // An impulse is force times time, so last step's value is rescaled: going from a step of 1/60
    // to 1/30 doubles it.
    jAcc *= dt / old;
    jMax = maxForce * dt;
    return false;
}

void RI_AngleJoint::warmStart() {
    if (!slack) applyAngular(jAcc);
}

bool RI_AngleJoint::applyImpulseVel() {
    if (slack) return false;
    const double v = ratio * (b2->angvel + b2->kinangvel) - (b1->angvel + b1->kinangvel);
    const double j0 = jAcc;
    double j = j0 + kMass * (bias - scale * v) - gamma * j0;
    // The running total is limited, not the increment. If the total was -2 and the new one would
    // be 1, it becomes 0 and the bodies receive +2, which takes back the earlier push without ever
    // pulling.
    if (!equal && j > 0) j = 0;
    jAcc = j;
    // Breaking is tested before the clamp, which would otherwise hide the excess. The clamp is for
    // soft joints; a stiff one may exceed `jMax` unless it breaks.
    if (breakUnderForce && (jAcc > jMax || jAcc < -jMax)) return true;
    if (!stiff) {
        if (jAcc > jMax)
            jAcc = jMax;
        else if (jAcc < -jMax)
            jAcc = -jMax;
    }
    applyAngular(jAcc - j0);
    return false;
}

bool RI_AngleJoint::applyImpulsePos() {
    double e = 0;
    // Evaluated anew because rotations have moved since `preStep`; the joint may have come back
    // into range, or be on the other side.
    if (!outOfRange(e)) return false;
    if (breakUnderError && e * e > maxError * maxError) return true;
    // Removes half the error per call. With ratio 1 and both inverse inertias 1, `kMass` is 0.5,
    // so e = 0.4 gives j = 0.1; each body turns by 0.1 and C falls by 0.2.
    const double j = 0.5 * e * kMass;
    if (!equal && !(j > 0)) return false;
    b1->delta_rot(scale * j * b1->iinertia);
    b2->delta_rot(-(ratio * scale * j * b2->iinertia));
    return false;
}

// Not a pure query: it also refreshes `scale` from the present rotations.
bool RI_AngleJoint::is_slack() {
    if (equal) {
        scale = 1;
        return false;
    }
    double e = 0;
    return !outOfRange(e);
}

// The signs follow `applyAngular`, without the inertia factors. A body other than `b1` is taken to
// be body 2, so the caller must pass one of the pair.
core::Ref<rigid::geom::Vec3> RI_AngleJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    if (b == b1.get()) return rigid::geom::Vec3::get(0, 0, -(scale * jAcc));
    return rigid::geom::Vec3::get(0, 0, ratio * scale * jAcc);
}

core::Ref<rigid::constraint::Constraint> RI_AngleJoint::copy(CopyTable* dict, CopyTable* todo) {
    // Built without bodies; `bindCopyRole` fills each role, at once or when the body's own copy
    // exists.
    auto ret = core::make<rigid::constraint::AngleJoint>(nullptr, nullptr, jointMin, jointMax, ratio);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::AngleJoint, &RI_AngleJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::AngleJoint, &RI_AngleJoint::b2>);
    return kept;
}

namespace {

// One body's side of the picture: the range its rotation may take while the
// other keeps its own, its present rotation, and springs over a violation.
void drawAngleSide(rigid::util::Debug* g, phys::RI_Body& body, double end1, double end2, double theta, bool stiff,
                   int32_t indicatorColour) {
    constexpr double kTwoPi = 2 * 3.141592653589793;
    // The ends may arrive reversed, since dividing by a negative ratio flips them: ratio -1 with
    // limits 0 and 1 and rot1 = 0 gives 0 and -1.
    const double lo = std::min(end1, end2);
    const double hi = std::max(end1, end2);
    // The radius is 10 at the lower end and grows by 5 per full turn, so a range of several turns
    // does not draw over itself.
    auto r = [lo](double x) { return 10 + (x - lo) * 5 / kTwoPi; };
    auto centre = body.wrapper()->get_position();
    if (theta > lo) {
        const double e = std::min(theta, hi);
        RI_AngleDraw::drawSpiral(g, centre, lo, e, r(lo), r(e), 0xFFFF00);
    } else if (!stiff && theta < lo) {
        RI_AngleDraw::drawSpiralSpring(g, centre, theta, lo, r(theta), r(lo), 0xFFFF00);
    }
    if (hi > theta) {
        const double s = std::max(theta, lo);
        RI_AngleDraw::drawSpiral(g, centre, s, hi, r(s), r(hi), 0x00FFFF);
    } else if (!stiff && hi < theta) {
        RI_AngleDraw::drawSpiralSpring(g, centre, theta, hi, r(theta), r(hi), 0x00FFFF);
    }
    RI_AngleDraw::indicator(g, centre, theta, r(theta), indicatorColour);
}

}  // namespace

void RI_AngleJoint::draw(rigid::util::Debug* g) {
    if (!b1 || !b2) return;
    const double rot1 = b1->rot;
    const double rot2 = b2->rot;
    // C's range solved for each rotation in turn. With ratio 2, rot2 = 1 and limits 0 and 1, body
    // 1 may stand between 1 and 2.
    if (!b1->world) drawAngleSide(g, *b1, ratio * rot2 - jointMax, ratio * rot2 - jointMin, rot1, stiff, 0x0000FF);
    if (!b2->world) drawAngleSide(g, *b2, (rot1 + jointMin) / ratio, (rot1 + jointMax) / ratio, rot2, stiff, 0xFF0000);
}

}  // namespace rigid_impl::constraint
