/*
 * Solves the pulley as one scalar constraint row over four bodies. preStep measures the ropes
 * through arms, side and mass, and stores the directions, lever terms, softness and force limit
 * that warmStart and applyImpulseVel read, so it has to come before them in a step.
 * applyImpulsePos measures afresh into a local Ropes, because the bodies have moved by then. The
 * accumulated impulse jAcc carries over from step to step and feeds bodyImpulse. A true result
 * from preStep or from either impulse pass means that the joint has broken.
 */
#include "rigid_impl/constraint/RI_PulleyJoint.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/PulleyJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/util/Debug.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "rigid_impl/constraint/RI_JointParts.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::constraint {

namespace jm = joint_math;

// The force is unlimited until preStep derives jMax from maxForce and the step's length.
RI_PulleyJoint::RI_PulleyJoint() : jMax(RI_Const::POSINF()) { kind = RI_JointKind::Pulley; }

RI_PulleyJoint::~RI_PulleyJoint() {
    // A view is reference counted and can outlive the joint, while its hooks are bound to a bare
    // `this`; left in place they would call into a destroyed record.
    for (auto* view : {&wrap_a1, &wrap_a2, &wrap_a3, &wrap_a4}) geom::RI_Vec2::detachHooks(*view);
}

// Writes four entries in role order, so the caller must give room for four. An entry may be null,
// and one body may appear twice.
int32_t RI_PulleyJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    out[2] = b3.get();
    out[3] = b4.get();
    return 4;
}

void RI_PulleyJoint::clearcache() {
    jAcc = 0;
    // -1 marks that there is no earlier step; preStep then takes a time ratio of 1.
    pre_dt = -1.0;
}

void RI_PulleyJoint::validate() {
    if (!b1 || !b2 || !b3 || !b4) throw core::Error("Error: PulleyJoint cannot be simulated with null bodies");
    // Only the two bodies of one pair must differ. Sharing a body across the pairs is allowed, and
    // mass has cross terms for just those four combinations.
    if (b1 == b2 || b3 == b4) throw core::Error("Error: PulleyJoint cannot have body1==body2 or body3==body4");
    phys::RI_Body* bodies[4] = {b1.get(), b2.get(), b3.get(), b4.get()};
    checkBodiesInSpace(bodies, 4, false);
    if (jointMin > jointMax) throw core::Error("Error: PulleyJoint must have jointMin <= jointMax");
    constexpr int32_t kDynamic = util::RI_Flags::id_BodyType_DYNAMIC;
    // Visits (b1, b2) and then (b3, b4). Each pair needs a dynamic body of its own; one in the
    // other pair does not make up for it.
    for (int32_t pair = 0; pair < 4; pair += 2)
        if (bodies[pair]->type != kDynamic && bodies[pair + 1]->type != kDynamic)
            throw core::Error("Error: PulleyJoint cannot have both bodies in a linked pair non-dynamic");
}

// Goes through ordered pairs of different roles, so the two ids may be given in either order.
// Roles without a body are passed over.
bool RI_PulleyJoint::pair_exists(int32_t id, int32_t di) {
    phys::RI_Body* roles[4];
    ri_roles(roles);
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = 0; j < 4; ++j)
            if (i != j && roles[i] && roles[j] && roles[i]->id == id && roles[j]->id == di) return true;
    return false;
}

// Each arm is the offset from a body's position to its anchor in world axes, so that position plus
// arm is the anchor's world point.
void RI_PulleyJoint::arms(Ropes& s) const {
    jm::arm(*b1, a1localx, a1localy, s.r1x, s.r1y);
    jm::arm(*b2, a2localx, a2localy, s.r2x, s.r2y);
    jm::arm(*b3, a3localx, a3localy, s.r3x, s.r3y);
    jm::arm(*b4, a4localx, a4localy, s.r4x, s.r4y);
}

// Needs the arms and the last directions in s. n12 comes out with unit length and n34 with length
// ratio, so one impulse serves both ropes. With unequal limits err is positive past either limit;
// below jointMin the directions are reversed instead, so that an impulse of the same sign
// lengthens the ropes. For limits 100 to 200 and ratio 2, ropes of 60 and 90 give C = 240 and err
// = 40, while ropes of 20 and 30 give C = 80, reversed directions and err = 20.
bool RI_PulleyJoint::side(Ropes& s) const {
    const double d12x = (b2->posx + s.r2x) - (b1->posx + s.r1x);
    const double d12y = (b2->posy + s.r2y) - (b1->posy + s.r1y);
    const double d34x = (b4->posx + s.r4x) - (b3->posx + s.r3x);
    const double d34y = (b4->posy + s.r4y) - (b3->posy + s.r3y);
    const double l12 = std::sqrt(d12x * d12x + d12y * d12y);
    const double l34 = std::sqrt(d34x * d34x + d34y * d34y);
    // A rope of no length keeps its last direction.
    if (l12 != 0) {
        s.n12x = d12x / l12;
        s.n12y = d12y / l12;
    }
    if (l34 != 0) {
        s.n34x = ratio * d34x / l34;
        s.n34y = ratio * d34y / l34;
    } else {
        // The kept direction is brought back to length ratio, which the effective mass takes for
        // granted.
        const double nl = std::sqrt(s.n34x * s.n34x + s.n34y * s.n34y);
        if (nl != 0 && std::isfinite(nl)) {
            s.n34x *= ratio / nl;
            s.n34y *= ratio / nl;
        } else {
            // No direction left to keep (a slack step zeroed it): any finite
            // one serves, the rope having no length.
            s.n34x = ratio;
            s.n34y = 0;
        }
    }
    const double c = l12 + ratio * l34;
    if (equal) {
        // With equal limits err keeps its sign, negative when the ropes are too short, so no
        // reversal is needed.
        s.err = c - jointMax;
    } else if (c < jointMin) {
        s.n12x = -s.n12x;
        s.n12y = -s.n12y;
        s.n34x = -s.n34x;
        s.n34y = -s.n34y;
        s.err = jointMin - c;
    } else if (c > jointMax) {
        s.err = c - jointMax;
    } else {
        return false;
    }
    return true;
}

// Needs the arms and directions in s, and leaves the lever terms c1 to c4 there for the caller's
// rotations. The squared ratio stands for the squared length of n34. Four separate bodies with
// smass 1, ratio 2 and no lever terms give k = 2 + 4 · 2 = 10.
double RI_PulleyJoint::mass(Ropes& s) const {
    s.c1 = jm::cross(s.r1x, s.r1y, s.n12x, s.n12y);
    s.c2 = jm::cross(s.r2x, s.r2y, s.n12x, s.n12y);
    s.c3 = jm::cross(s.r3x, s.r3y, s.n34x, s.n34y);
    s.c4 = jm::cross(s.r4x, s.r4y, s.n34x, s.n34y);
    double k = (b1->smass + b2->smass) + ratio * ratio * (b3->smass + b4->smass) + b1->sinertia * s.c1 * s.c1 +
               b2->sinertia * s.c2 * s.c2 + b3->sinertia * s.c3 * s.c3 + b4->sinertia * s.c4 * s.c4;
    // A body in a slot of each pair: the cross terms of its summed Jacobian.
    const double dot = s.n12x * s.n34x + s.n12y * s.n34y;
    // Roles 1 and 3 take the impulse with a minus sign, roles 2 and 4 with a plus. A shared body's
    // cross term is therefore added where its two signs agree and subtracted where they differ.
    // Two of these tests can hold at once, as with b1 == b3 and b2 == b4.
    if (b1 == b4) k -= 2 * (s.c1 * s.c4 * b1->sinertia + dot * b1->smass);
    if (b1 == b3) k += 2 * (s.c1 * s.c3 * b1->sinertia + dot * b1->smass);
    if (b2 == b3) k -= 2 * (s.c2 * s.c3 * b2->sinertia + dot * b2->smass);
    if (b2 == b4) k += 2 * (s.c2 * s.c4 * b2->sinertia + dot * b2->smass);
    return k;
}

// A positive j drives a rope's anchors apart along the stored direction, a negative one draws them
// together. It only adds to velocities, so a body in two roles receives both shares.
void RI_PulleyJoint::applyScalar(double j) {
    b1->velx -= n12x * b1->imass * j;
    b1->vely -= n12y * b1->imass * j;
    b2->velx += n12x * b2->imass * j;
    b2->vely += n12y * b2->imass * j;
    b3->velx -= n34x * b3->imass * j;
    b3->vely -= n34y * b3->imass * j;
    b4->velx += n34x * b4->imass * j;
    b4->vely += n34y * b4->imass * j;
    b1->angvel -= cx1 * b1->iinertia * j;
    b2->angvel += cx2 * b2->iinertia * j;
    b3->angvel -= cx3 * b3->iinertia * j;
    b4->angvel += cx4 * b4->iinertia * j;
}

bool RI_PulleyJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    const double dtratio = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    equal = jointMin == jointMax;
    Ropes s{};
    arms(s);
    a1relx = s.r1x;
    a1rely = s.r1y;
    a2relx = s.r2x;
    a2rely = s.r2y;
    a3relx = s.r3x;
    a3rely = s.r3y;
    a4relx = s.r4x;
    a4rely = s.r4y;
    // The last directions are the starting values that side falls back on for a rope of no length.
    s.n12x = n12x;
    s.n12y = n12y;
    s.n34x = n34x;
    s.n34y = n34y;
    const bool taut = side(s);
    if (!taut) {
        // Zeroed directions make bodyImpulse report no linear part for this step, and the flag
        // keeps warmStart and applyImpulseVel out of it.
        n12x = n12y = n34x = n34y = 0;
        slack = true;
        return false;
    }
    slack = false;
    n12x = s.n12x;
    n12y = s.n12y;
    n34x = s.n34x;
    n34y = s.n34y;
    const double k = mass(s);
    cx1 = s.c1;
    cx2 = s.c2;
    cx3 = s.c3;
    cx4 = s.c4;
    // When k is zero nothing can respond to an impulse: kMass stays 0, which avoids the division,
    // and the stored impulse is dropped.
    kMass = k;
    if (k != 0) {
        kMass = 1 / k;
    } else {
        jAcc = 0;
    }
    // A stiff joint puts no length error into the velocity solve and leaves it to applyImpulsePos;
    // a soft one feeds it in through bias.
    if (stiff) {
        gamma = bias = 0;
    } else {
        // Squares are compared because err can be negative with equal limits. The test sees the
        // raw error, before the clamp on bias.
        if (breakUnderError && s.err * s.err > maxError * maxError) return true;
        const jm::Softness soft = jm::soften(frequency, damping, dt);
        if (!soft.usable()) {
            // Without a usable softness the row is switched off: with these four at zero,
            // applyImpulseVel works out j = 0.
            kMass = gamma = bias = jAcc = 0;
        } else {
            gamma = soft.gamma;
            kMass *= soft.ig;
            bias = std::clamp(soft.biasCoef * s.err, -maxError, maxError);
        }
    }
    // The carried impulse belongs to the previous step's length; a step half as long starts from
    // half of it.
    jAcc *= dtratio;
    jMax = maxForce * dt;
    return false;
}

void RI_PulleyJoint::warmStart() {
    if (!slack) applyScalar(jAcc);
}

bool RI_PulleyJoint::applyImpulseVel() {
    if (slack) return false;
    auto lin = [](const phys::RI_Body& b, double nx, double ny) {
        return nx * (b.velx + b.kinvelx) + ny * (b.vely + b.kinvely);
    };
    auto ang = [](const phys::RI_Body& b) { return b.angvel + b.kinangvel; };
    // The rate at which C grows, or shrinks where side reversed the directions. The ratio is
    // already inside n34. The kin velocities count here, though applyScalar changes only velx,
    // vely and angvel.
    const double jv = (lin(*b2, n12x, n12y) - lin(*b1, n12x, n12y)) + (lin(*b4, n34x, n34y) - lin(*b3, n34x, n34y)) +
                      cx2 * ang(*b2) - cx1 * ang(*b1) + cx4 * ang(*b4) - cx3 * ang(*b3);
    const double old = jAcc;
    double j = old + kMass * (bias - jv) - gamma * old;
    // j is the new total, not the increment, so an iteration can take back what an earlier one
    // overdid. With old = -3 and a computed total of 2, j becomes 0 and applyScalar receives +3.
    // Between unequal limits only j <= 0 acts against the limit that was passed.
    if (!equal && j > 0) j = 0;
    jAcc = j;
    // jAcc already holds the impulse that broke the joint, but the bodies do not receive this last
    // change.
    if (breakUnderForce && j < -jMax) return true;
    if (!stiff && j < -jMax) jAcc = j = -jMax;
    applyScalar(j - old);
    return false;
}

bool RI_PulleyJoint::applyImpulsePos() {
    Ropes s{};
    arms(s);
    s.n12x = n12x;
    s.n12y = n12y;
    s.n34x = n34x;
    s.n34y = n34y;
    if (!side(s)) return false;
    if (breakUnderError && s.err * s.err > maxError * maxError) return true;
    const double slop = rigid::Config::constraintLinearSlop;
    if (s.err * s.err < slop * slop) return false;
    // One call aims at half of the error and leaves the remainder to later calls.
    double e = s.err / 2;
    const double m = b1->smass + b2->smass;
    // The signs are the reverse of applyScalar's: a positive j draws the anchors together, given
    // directions that were not reversed. Bodies are shifted but not turned, so the arms in s still
    // hold when side measures again.
    auto move = [&](double j) {
        b1->posx += s.n12x * b1->imass * j;
        b1->posy += s.n12y * b1->imass * j;
        b2->posx -= s.n12x * b2->imass * j;
        b2->posy -= s.n12y * b2->imass * j;
        b3->posx += s.n34x * b3->imass * j;
        b3->posy += s.n34y * b3->imass * j;
        b4->posx -= s.n34x * b4->imass * j;
        b4->posy -= s.n34y * b4->imass * j;
    };
    // A large error, |err| above about 4.9, is first reduced by shifting alone, weighted by the
    // first pair's mass. Take four separate bodies with imass and smass 1, ratio 1 and err = 8: e
    // = 4, j = 0.75 / 2 · 4 = 1.5, each rope shortens by 3 and err falls to 2.
    if (e * e > 6 && m > rigid::Config::epsilon) {
        const double j = (0.75 / m) * e;
        if (equal || j > 0) {
            move(j);
            // The shift can bring C back inside the limits. A zero err then makes j zero below,
            // and the call ends without turning anything.
            if (!side(s)) {
                s.err = 0;
                s.n12x = s.n12y = s.n34x = s.n34y = 0;
            }
            e = s.err / 2;
        }
    }
    double k = mass(s);
    if (k != 0) k = 1 / k;
    const double j = e * k;
    // Written as a negation so that NaN is turned away too, along with the zero that k = 0 leaves.
    if (!equal && !(j > 0)) return false;
    move(j);
    b1->delta_rot(s.c1 * b1->iinertia * j);
    b2->delta_rot(-s.c2 * b2->iinertia * j);
    b3->delta_rot(s.c3 * b3->iinertia * j);
    b4->delta_rot(-s.c4 * b4->iinertia * j);
    return false;
}

// Also refreshes the stored arms. It relies on `equal` as preStep last set it, and a length
// exactly on a limit counts as slack, as it does in side.
bool RI_PulleyJoint::is_slack() {
    Ropes s{};
    arms(s);
    a1relx = s.r1x;
    a1rely = s.r1y;
    a2relx = s.r2x;
    a2rely = s.r2y;
    a3relx = s.r3x;
    a3rely = s.r3y;
    a4relx = s.r4x;
    a4rely = s.r4y;
    if (equal) return false;
    auto len = [](const phys::RI_Body& p, double rpx, double rpy, const phys::RI_Body& q, double rqx, double rqy) {
        return std::hypot((q.posx + rqx) - (p.posx + rpx), (q.posy + rqy) - (p.posy + rpy));
    };
    const double c = len(*b1, s.r1x, s.r1y, *b2, s.r2x, s.r2y) + ratio * len(*b3, s.r3x, s.r3y, *b4, s.r4x, s.r4y);
    return jointMin <= c && c <= jointMax;
}

// Gives zero before the first preStep. The roles are tested separately, without else, because a
// body in both pairs must get the sum of its two shares.
core::Ref<rigid::geom::Vec3> RI_PulleyJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    double x = 0, y = 0, z = 0;
    if (b == b1.get()) {
        x -= n12x * jAcc;
        y -= n12y * jAcc;
        z -= cx1 * jAcc;
    }
    if (b == b2.get()) {
        x += n12x * jAcc;
        y += n12y * jAcc;
        z += cx2 * jAcc;
    }
    if (b == b3.get()) {
        x -= n34x * jAcc;
        y -= n34y * jAcc;
        z -= cx3 * jAcc;
    }
    if (b == b4.get()) {
        x += n34x * jAcc;
        y += n34y * jAcc;
        z += cx4 * jAcc;
    }
    return rigid::geom::Vec3::get(x, y, z);
}

void RI_PulleyJoint::validate_a1() { showAnchor(wrap_a1, a1localx, a1localy); }
void RI_PulleyJoint::invalidate_a1(geom::RI_Vec2* v) { takeAnchor(v, a1localx, a1localy, "Constraint::a1"); }
// All four anchors follow this pattern: the view gets two hooks bound to this record, one for when
// the program changes it and one for when it must show the stored local coordinates.
void RI_PulleyJoint::setup_a1() {
    setupAnchorView(wrap_a1, a1localx, a1localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PulleyJoint::invalidate_a1>(this),
                    util::RI_Fn<void()>::bind<&RI_PulleyJoint::validate_a1>(this));
}
void RI_PulleyJoint::validate_a2() { showAnchor(wrap_a2, a2localx, a2localy); }
void RI_PulleyJoint::invalidate_a2(geom::RI_Vec2* v) { takeAnchor(v, a2localx, a2localy, "Constraint::a2"); }
void RI_PulleyJoint::setup_a2() {
    setupAnchorView(wrap_a2, a2localx, a2localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PulleyJoint::invalidate_a2>(this),
                    util::RI_Fn<void()>::bind<&RI_PulleyJoint::validate_a2>(this));
}
void RI_PulleyJoint::validate_a3() { showAnchor(wrap_a3, a3localx, a3localy); }
void RI_PulleyJoint::invalidate_a3(geom::RI_Vec2* v) { takeAnchor(v, a3localx, a3localy, "Constraint::a3"); }
void RI_PulleyJoint::setup_a3() {
    setupAnchorView(wrap_a3, a3localx, a3localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PulleyJoint::invalidate_a3>(this),
                    util::RI_Fn<void()>::bind<&RI_PulleyJoint::validate_a3>(this));
}
void RI_PulleyJoint::validate_a4() { showAnchor(wrap_a4, a4localx, a4localy); }
void RI_PulleyJoint::invalidate_a4(geom::RI_Vec2* v) { takeAnchor(v, a4localx, a4localy, "Constraint::a4"); }
void RI_PulleyJoint::setup_a4() {
    setupAnchorView(wrap_a4, a4localx, a4localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PulleyJoint::invalidate_a4>(this),
                    util::RI_Fn<void()>::bind<&RI_PulleyJoint::validate_a4>(this));
}

core::Ref<rigid::constraint::Constraint> RI_PulleyJoint::copy(CopyTable* dict, CopyTable* todo) {
    rigid::constraint::PulleyJoint& me = *outer_zn;
    // Made with null bodies, so that the copy does not start out attached to the original's;
    // bindCopyRole then settles each role through the two tables.
    auto ret = core::make<rigid::constraint::PulleyJoint>(nullptr, nullptr, nullptr, nullptr, me.get_anchor1(),
                                                          me.get_anchor2(), me.get_anchor3(), me.get_anchor4(),
                                                          jointMin, jointMax, ratio);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PulleyJoint, &RI_PulleyJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PulleyJoint, &RI_PulleyJoint::b2>);
    bindCopyRole(b3.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PulleyJoint, &RI_PulleyJoint::b3>);
    bindCopyRole(b4.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PulleyJoint, &RI_PulleyJoint::b4>);
    return kept;
}

void RI_PulleyJoint::drawLink(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& a1,
                              const core::Ref<rigid::geom::Vec2>& a2, const core::Ref<rigid::geom::Vec2>& n, double nl,
                              double otherBias, double scale, int32_t ca, int32_t cb) {
    // A rope of no length has no direction to draw along, and a ratio of zero makes the second
    // link's scale infinite.
    if (nl == 0 || !std::isfinite(scale)) return;
    const double ux = n->get_x() / nl;
    const double uy = n->get_y() / nl;
    n->setxy(ux, uy);
    // The range left to this rope once the other's share is taken off the limits, never below
    // zero. With limits 100 to 200, ratio 2, l12 = 60 and l34 = 40, the first rope may run from 20
    // to 120 and the second from 20 to 70.
    const double lo = std::max(0.0, (jointMin - otherBias) * scale);
    const double hi = std::max(0.0, (jointMax - otherBias) * scale);
    joint_parts::drawLengthRange(g, a1, a2, ux, uy, nl, lo, hi, !stiff, ca, cb);
}

void RI_PulleyJoint::draw(rigid::util::Debug* g) {
    if (!b1 || !b2 || !b3 || !b4) return;
    rigid::constraint::PulleyJoint& me = *outer_zn;
    auto p1 = b1->wrapper()->localPointToWorld(me.get_anchor1());
    auto p2 = b2->wrapper()->localPointToWorld(me.get_anchor2());
    auto p3 = b3->wrapper()->localPointToWorld(me.get_anchor3());
    auto p4 = b4->wrapper()->localPointToWorld(me.get_anchor4());
    auto n12 = p2->sub(p1);
    auto n34 = p4->sub(p3);
    // Both lengths are taken before drawLink overwrites n12 and n34 with unit directions.
    const double l12 = std::hypot(n12->get_x(), n12->get_y());
    const double l34 = std::hypot(n34->get_x(), n34->get_y());
    drawLink(g, p1, p2, n12, l12, ratio * l34, 1, 0xFFFF00, 0x00FFFF);
    drawLink(g, p3, p4, n34, l34, l12, 1 / ratio, 0x00FFFF, 0xFF00FF);
    g->drawFilledCircle(p1, 2.0, 0x0000FF);
    g->drawFilledCircle(p2, 2.0, 0xFF0000);
    g->drawFilledCircle(p3, 2.0, 0x00FF00);
    g->drawFilledCircle(p4, 2.0, 0xFF00FF);
    for (auto* v : {&p1, &p2, &p3, &p4, &n12, &n34}) (*v)->dispose();
}

}  // namespace rigid_impl::constraint
