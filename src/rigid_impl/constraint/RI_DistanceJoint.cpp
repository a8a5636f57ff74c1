/*
 * Holds the distance between two anchors with one scalar impulse along the line joining them.
 * `preStep` turns the arms, lets `taut` choose direction and error, and stores the effective mass
 * and softness; `warmStart` and `applyImpulseVel` reuse these, so it must run first in a step.
 * `applyImpulsePos` instead measures the anchors again from the current positions. `jAcc` carries
 * the accumulated impulse between steps and is what `bodyImpulse` reports.
 */
#include "rigid_impl/constraint/RI_DistanceJoint.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/util/Debug.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "rigid_impl/constraint/RI_JointParts.h"
#include "rigid_impl/geom/RI_Vec2.h"

namespace rigid_impl::constraint {

namespace jm = joint_math;

RI_DistanceJoint::RI_DistanceJoint() : jMax(RI_Const::POSINF()) { kind = RI_JointKind::Distance; }

RI_DistanceJoint::~RI_DistanceJoint() {
    // A program may hold an anchor view longer than the joint, and its hooks are bound to this
    // record.
    geom::RI_Vec2::detachHooks(wrap_a1);
    geom::RI_Vec2::detachHooks(wrap_a2);
}

int32_t RI_DistanceJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

void RI_DistanceJoint::clearcache() {
    jAcc = 0;
    pre_dt = -1.0;
}

void RI_DistanceJoint::validate() {
    // Null and identical bodies are ruled out first, so the later checks work on two distinct
    // bodies. Equal limits pass.
    if (!b1 || !b2) throw core::Error("Error: DistanceJoint cannot be simulated null bodies");
    if (b1 == b2) throw core::Error("Error: DistanceJoint cannot be simulated with body1 == body2");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, false);
    if (jointMin > jointMax) throw core::Error("Error: DistanceJoint must have jointMin <= jointMax");
    checkSomeDynamic(bodies, 2, false);
}

// With limits 10 and 20, length 25 gives c = 5 along the line from anchor 1 to anchor 2, and
// length 8 gives c = 2 along the reverse. With equal limits the direction never turns, so c is
// negative when too short: limit 10 and length 8 give -2. On false the outputs are left unwritten,
// and callers reset them.
bool RI_DistanceJoint::taut(double dx, double dy, double& ux, double& uy, double& c) const {
    const double ds = dx * dx + dy * dy;
    // Anchors this close give no direction to divide out, so even a rod counts as slack here.
    if (ds < rigid::Config::epsilon) return false;
    const double l = std::sqrt(ds);
    if (equal) {
        c = l - jointMax;
    } else if (l < jointMin) {
        // Below the range the direction turns round: the correcting impulse
        // is negative along it at both limits.
        c = jointMin - l;
        dx = -dx;
        dy = -dy;
    } else if (l <= jointMax) {
        return false;
    } else {
        c = l - jointMax;
    }
    ux = dx / l;
    uy = dy / l;
    return true;
}

// A scalar impulse along n: the linear velocities first, then the angular.
void RI_DistanceJoint::applyAlong(double j) {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    // A negative j moves the first body along n and the second against it, which shrinks a
    // positive error whichever way `taut` turned n.
    p.velx -= nx * p.imass * j;
    p.vely -= ny * p.imass * j;
    q.velx += nx * q.imass * j;
    q.vely += ny * q.imass * j;
    p.angvel -= cx1 * p.iinertia * j;
    q.angvel += cx2 * q.iinertia * j;
}

bool RI_DistanceJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    const double dtratio = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    // `taut` reads this flag, so it must be set before the call below.
    equal = jointMin == jointMax;
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    jm::arm(p, a1localx, a1localy, a1relx, a1rely);
    jm::arm(q, a2localx, a2localy, a2relx, a2rely);
    const double dx = (q.posx + a2relx) - (p.posx + a1relx);
    const double dy = (q.posy + a2rely) - (p.posy + a1rely);
    double c = 0;
    if (!taut(dx, dy, nx, ny, c)) {
        nx = ny = 0;
        slack = true;
        return false;
    }
    slack = false;
    cx1 = jm::cross(a1relx, a1rely, nx, ny);
    cx2 = jm::cross(a2relx, a2rely, nx, ny);
    // The relative speed along n that a unit impulse yields. With smass 1 on both bodies and no
    // sinertia, k = 2 and kMass = 0.5. If nothing can respond, k is 0 and kMass stays 0 instead of
    // being inverted.
    const double k = (p.smass + q.smass) + cx1 * cx1 * p.sinertia + cx2 * cx2 * q.sinertia;
    kMass = k;
    if (k != 0) {
        kMass = 1 / k;
    } else {
        jAcc = 0;
    }
    if (stiff) {
        // Without a bias the velocity pass only stops the drift; a stiff joint's distance error is
        // left to `applyImpulsePos`.
        gamma = bias = 0;
    } else {
        if (breakUnderError && c * c > maxError * maxError) return true;
        const jm::Softness s = jm::soften(frequency, damping, dt);
        if (!s.usable()) {
            // With all four at zero, this step's impulses come out as 0 and no infinite or NaN
            // factor reaches the bodies.
            kMass = gamma = bias = jAcc = 0;
        } else {
            gamma = s.gamma;
            kMass *= s.ig;
            bias = s.biasCoef * c;
            if (bias < -maxError) bias = -maxError;
            if (bias > maxError) bias = maxError;
        }
    }
    // An impulse is force times dt, so the stored one is rescaled: when dt goes from 0.02 to 0.01,
    // -4 becomes -2.
    jAcc *= dtratio;
    jMax = maxForce * dt;
    return false;
}

void RI_DistanceJoint::warmStart() {
    if (!slack) applyAlong(jAcc);
}

bool RI_DistanceJoint::applyImpulseVel() {
    if (slack) return false;
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    const double jv = nx * ((q.velx + q.kinvelx) - (p.velx + p.kinvelx)) +
                      ny * ((q.vely + q.kinvely) - (p.vely + p.kinvely)) + cx2 * (q.angvel + q.kinangvel) -
                      cx1 * (p.angvel + p.kinangvel);
    // Limits act on the accumulated total, and only the change reaches the bodies. If old is -3
    // and the new total is 1, a one-sided joint stores 0 and applies 3, taking back what it gave.
    const double old = jAcc;
    double j = old + kMass * (bias - jv) - gamma * old;
    // One-sided: the joint never acts the wrong way.
    if (!equal && j > 0) j = 0;
    jAcc = j;
    // A break returns before this change is applied. The cap on the next line binds soft joints
    // only.
    if (breakUnderForce && j < -jMax) return true;
    if (!stiff && j < -jMax) jAcc = j = -jMax;
    applyAlong(j - old);
    return false;
}

bool RI_DistanceJoint::applyImpulsePos() {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    double r1x, r1y, r2x, r2y;
    jm::arm(p, a1localx, a1localy, r1x, r1y);
    jm::arm(q, a2localx, a2localy, r2x, r2y);
    double ux = 0, uy = 0, c = 0;
    if (!taut((q.posx + r2x) - (p.posx + r1x), (q.posy + r2y) - (p.posy + r1y), ux, uy, c)) return false;
    if (breakUnderError && c * c > maxError * maxError) return true;
    const double slop = rigid::Config::constraintLinearSlop;
    if (c * c < slop * slop) return false;
    double e = c * 0.5;
    const double m = p.smass + q.smass;
    // A large error is first reduced by translation alone. With c = 8, e is 4 and 16 > 6; where
    // imass equals smass the gap closes by 0.75 * 4 = 3, leaving c = 5 and e = 2.5 for the pass
    // with rotation. The arms stay valid because nothing has turned.
    if (e * e > 6 && m > rigid::Config::epsilon) {
        const double j = (0.75 / m) * e;
        if (equal || j > 0) {
            p.posx += ux * p.imass * j;
            p.posy += uy * p.imass * j;
            q.posx -= ux * q.imass * j;
            q.posy -= uy * q.imass * j;
            if (!taut((q.posx + r2x) - (p.posx + r1x), (q.posy + r2y) - (p.posy + r1y), ux, uy, c)) {
                c = 0;
                ux = uy = 0;
            }
            e = c * 0.5;
        }
    }
    const double c1 = jm::cross(r1x, r1y, ux, uy);
    const double c2 = jm::cross(r2x, r2y, ux, uy);
    double k = (p.smass + q.smass) + c1 * c1 * p.sinertia + c2 * c2 * q.sinertia;
    if (k != 0) k = 1 / k;
    const double j = e * k;
    // Here a positive j closes the gap, the opposite sign to the velocity pass. Written as a
    // negation, the test also stops a one-sided joint on NaN.
    if (!equal && !(j > 0)) return false;
    p.posx += ux * p.imass * j;
    p.posy += uy * p.imass * j;
    q.posx -= ux * q.imass * j;
    q.posy -= uy * q.imass * j;
    p.delta_rot(c1 * p.iinertia * j);
    q.delta_rot(-c2 * q.iinertia * j);
    return false;
}

// Measures the current positions, since `slack` dates from the latest `preStep`. Both bodies must
// be set, and the stored arms are overwritten.
bool RI_DistanceJoint::is_slack() {
    jm::arm(*b1, a1localx, a1localy, a1relx, a1rely);
    jm::arm(*b2, a2localx, a2localy, a2relx, a2rely);
    const double dx = (b2->posx + a2relx) - (b1->posx + a1relx);
    const double dy = (b2->posy + a2rely) - (b1->posy + a1rely);
    const double ds = dx * dx + dy * dy;
    if (ds < rigid::Config::epsilon) return true;
    if (equal) return false;
    const double l = std::sqrt(ds);
    if (l < jointMin) return false;
    return l <= jointMax;
}

// Any body other than the first is given the second body's share.
core::Ref<rigid::geom::Vec3> RI_DistanceJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    if (b == b1.get()) return rigid::geom::Vec3::get(-nx * jAcc, -ny * jAcc, -cx1 * jAcc);
    return rigid::geom::Vec3::get(nx * jAcc, ny * jAcc, cx2 * jAcc);
}

void RI_DistanceJoint::validate_a1() { showAnchor(wrap_a1, a1localx, a1localy); }
void RI_DistanceJoint::invalidate_a1(geom::RI_Vec2* v) { takeAnchor(v, a1localx, a1localy, "Constraint::a1"); }
void RI_DistanceJoint::setup_a1() {
    setupAnchorView(wrap_a1, a1localx, a1localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_DistanceJoint::invalidate_a1>(this),
                    util::RI_Fn<void()>::bind<&RI_DistanceJoint::validate_a1>(this));
}
void RI_DistanceJoint::validate_a2() { showAnchor(wrap_a2, a2localx, a2localy); }
void RI_DistanceJoint::invalidate_a2(geom::RI_Vec2* v) { takeAnchor(v, a2localx, a2localy, "Constraint::a2"); }
void RI_DistanceJoint::setup_a2() {
    setupAnchorView(wrap_a2, a2localx, a2localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_DistanceJoint::invalidate_a2>(this),
                    util::RI_Fn<void()>::bind<&RI_DistanceJoint::validate_a2>(this));
}

core::Ref<rigid::constraint::Constraint> RI_DistanceJoint::copy(CopyTable* dict, CopyTable* todo) {
    rigid::constraint::DistanceJoint& me = *outer_zn;
    // The copy starts without bodies; anchors and limits go in through the constructor, and each
    // role is bound below.
    auto ret = core::make<rigid::constraint::DistanceJoint>(nullptr, nullptr, me.get_anchor1(), me.get_anchor2(),
                                                            jointMin, jointMax);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::DistanceJoint, &RI_DistanceJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::DistanceJoint, &RI_DistanceJoint::b2>);
    return kept;
}

void RI_DistanceJoint::draw(rigid::util::Debug* g) {
    if (!b1 || !b2) return;
    rigid::constraint::DistanceJoint& me = *outer_zn;
    // Held (not weak) vectors: the primitives read them and give back none.
    auto p1 = b1->wrapper()->localPointToWorld(me.get_anchor1());
    auto p2 = b2->wrapper()->localPointToWorld(me.get_anchor2());
    const double x1 = p1->get_x();
    const double y1 = p1->get_y();
    const double x2 = p2->get_x();
    const double y2 = p2->get_y();
    const double l = std::hypot(x2 - x1, y2 - y1);
    // Coincident anchors would divide by zero, so only the two circles are drawn for them.
    if (l != 0)
        joint_parts::drawLengthRange(g, p1, p2, (x2 - x1) / l, (y2 - y1) / l, l, jointMin, jointMax, !stiff, 0xFFFF00,
                                     0x00FFFF);
    g->drawFilledCircle(p1, 2.0, 0x0000FF);
    g->drawFilledCircle(p2, 2.0, 0xFF0000);
    p1->dispose();
    p2->dispose();
}

}  // namespace rigid_impl::constraint
