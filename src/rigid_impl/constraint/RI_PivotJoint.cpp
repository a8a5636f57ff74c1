/*
 * Holds an anchor of one body on an anchor of another. preStep stores the rotated arms, the
 * inverse mass matrix, the softness and the impulse limit; warmStart and applyImpulseVel work from
 * those stored values, with the impulse negated on body 1. pullTogether corrects the poses and
 * computes its own arms, so it does not disturb the velocity data. Its outcome separates a joint
 * that broke, one that was close enough and one that moved its bodies.
 */
#include "rigid_impl/constraint/RI_PivotJoint.h"

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/PivotJoint.h"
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

RI_PivotJoint::RI_PivotJoint() : jMax(RI_Const::POSINF()) { kind = RI_JointKind::Pivot; }

RI_PivotJoint::~RI_PivotJoint() {
    // Views the program still holds must not call back into a joint that is gone.
    geom::RI_Vec2::detachHooks(wrap_a1);
    geom::RI_Vec2::detachHooks(wrap_a2);
}

int32_t RI_PivotJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

// Drops the impulse memory, and pre_dt = -1 makes the next preStep use a time ratio of 1.
void RI_PivotJoint::clearcache() {
    jAccx = 0;
    jAccy = 0;
    pre_dt = -1.0;
}

void RI_PivotJoint::validate() {
    // Comes first because the checks after it, and the text of the next error, need bodies that
    // exist.
    if (!b1 || !b2) throw core::Error("Error: PivotJoint cannot be simulated null bodies");
    if (b1 == b2)
        throw core::Error(
            "Error: PivotJoint cannot be simulated with body1 == body2 (body1=body2=" + bodyText(b1.get()) + ")");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, true);
    checkSomeDynamic(bodies, 2, true);
}

// Replays the impulse kept from the previous step, so the iterations start near the answer. Needs
// preStep first, for this step's arms and the rescaled impulse.
void RI_PivotJoint::warmStart() {
    jm::impulse(*b1, -1, a1relx, a1rely, jAccx, jAccy);
    jm::impulse(*b2, 1, a2relx, a2rely, jAccx, jAccy);
}

bool RI_PivotJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    const double dtratio = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    // The arms are the local anchors turned to the bodies' present rotation; they stay fixed
    // through the velocity iterations.
    jm::arm(p, a1localx, a1localy, a1relx, a1rely);
    jm::arm(q, a2localx, a2localy, a2relx, a2rely);
    jm::pointMass(p, a1relx, a1rely, q, a2relx, a2rely, kMassa, kMassb, kMassc);
    // Inverts in place: afterwards the kMass fields are the inverse of the point mass matrix,
    // ready to multiply a velocity error.
    jm::invert2(kMassa, kMassb, kMassc, jAccx, jAccy);
    if (stiff) {
        // A stiff joint carries no position error into its velocities; pullTogether removes it
        // from the poses instead.
        gamma = 0;
        biasx = biasy = 0;
    } else {
        const jm::Softness s = jm::soften(frequency, damping, dt);
        if (!s.usable()) {
            // No usable softness means the joint must apply nothing, so mass, bias and
            // accumulators are all cleared. This path leaves early and therefore sets jMax itself.
            kMassa = kMassb = kMassc = 0;
            gamma = biasx = biasy = 0;
            jAccx = jAccy = 0;
            jMax = maxForce * dt;
            return false;
        }
        gamma = s.gamma;
        kMassa *= s.ig;
        kMassb *= s.ig;
        kMassc *= s.ig;
        const double cx = (q.posx + a2relx) - (p.posx + a1relx);
        const double cy = (q.posy + a2rely) - (p.posy + a1rely);
        // Tested here for the soft form; a stiff joint meets the same test in pullTogether.
        if (breakUnderError && cx * cx + cy * cy > maxError * maxError) return true;
        biasx = s.biasCoef * cx;
        biasy = s.biasCoef * cy;
        // Limits how much correction a large separation can ask for in one step.
        jm::clampLength(biasx, biasy, maxError);
    }
    // The stored impulse belongs to the previous step length; if dt doubles, it doubles too.
    jAccx *= dtratio;
    jAccy *= dtratio;
    jMax = maxForce * dt;
    return false;
}

// Compares the velocities of the two anchor points with the bias, updates the accumulated impulse
// and applies the difference to both bodies.
bool RI_PivotJoint::applyImpulseVel() {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    double v1x, v1y, v2x, v2y;
    jm::pointVel(p, a1relx, a1rely, v1x, v1y);
    jm::pointVel(q, a2relx, a2rely, v2x, v2y);
    const double ex = biasx - (v2x - v1x);
    const double ey = biasy - (v2y - v1y);
    const double oldx = jAccx;
    const double oldy = jAccy;
    // The gamma term takes back a share of the old total, giving a soft joint its yield. It is
    // zero when stiff, leaving the plain correction.
    jAccx = oldx + (kMassa * ex + kMassb * ey) - gamma * oldx;
    jAccy = oldy + (kMassb * ex + kMassc * ey) - gamma * oldy;
    if (breakUnderForce) {
        // Compared as squares to spare a root. On breaking, the new total is stored but not
        // applied.
        if (jAccx * jAccx + jAccy * jAccy > jMax * jMax) return true;
    } else if (!stiff) {
        // The vector's length is bounded, not each component, so the limit is the same in every
        // direction.
        jm::clampLength(jAccx, jAccy, jMax);
    }
    // After clamping, the change can be smaller than the correction asked for, so it is taken from
    // the totals.
    const double dx = jAccx - oldx;
    const double dy = jAccy - oldy;
    jm::impulse(p, -1, a1relx, a1rely, dx, dy);
    jm::impulse(q, 1, a2relx, a2rely, dx, dy);
    return false;
}

// Reduces the outcome to whether the joint broke; idle and moved look the same to this caller.
bool RI_PivotJoint::applyImpulsePos() { return pullTogether() == PosOutcome::Broke; }

// Measures the gap between the anchors and closes about half of it, with a plain shift first when
// it is large. Nothing is accumulated, so each call starts from the present poses.
RI_PivotJoint::PosOutcome RI_PivotJoint::pullTogether() {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    double r1x, r1y, r2x, r2y;
    jm::arm(p, a1localx, a1localy, r1x, r1y);
    jm::arm(q, a2localx, a2localy, r2x, r2y);
    double cx = (q.posx + r2x) - (p.posx + r1x);
    double cy = (q.posy + r2y) - (p.posy + r1y);
    double cs = cx * cx + cy * cy;
    // Comes before the slop test and before any pose changes, so a joint that breaks leaves its
    // bodies where they were.
    if (breakUnderError && cs > maxError * maxError) return PosOutcome::Broke;
    const double slop = rigid::Config::constraintLinearSlop;
    // Reports idle without touching either pose.
    if (cs < slop * slop) return PosOutcome::Idle;
    double ex = cx * 0.5;
    double ey = cy * 0.5;
    const double m = p.smass + q.smass;
    // With the halved error, a squared length above 6 means a gap of more than about 4.9. Two
    // bodies without usable mass skip the shift, which divides by m.
    if (ex * ex + ey * ey > 6 && m > rigid::Config::epsilon) {
        // Far apart: first pull the two points toward each other as two
        // masses, without turning the bodies.
        const double k = 0.75 / m;
        double dx = k * ex;
        double dy = k * ey;
        // Keeps a very distant pair from being thrown together in a single step.
        jm::clampLength(dx, dy, 20);
        p.posx += p.imass * dx;
        p.posy += p.imass * dy;
        q.posx -= q.imass * dx;
        q.posy -= q.imass * dy;
        // The shift did not turn the bodies, so the arms remain valid and the gap alone is
        // measured again.
        cx = (q.posx + r2x) - (p.posx + r1x);
        cy = (q.posy + r2y) - (p.posy + r1y);
        ex = cx * 0.5;
        ey = cy * 0.5;
    }
    double ka, kb, kc;
    jm::pointMass(p, r1x, r1y, q, r2x, r2y, ka, kb, kc);
    double tx = -ex;
    double ty = -ey;
    // The target is half the gap but at most 6, so a remaining gap over 12 is closed over several
    // calls. This keeps the turn produced by the solve moderate.
    jm::clampLength(tx, ty, 6);
    double px, py;
    jm::solve2(ka, kb, kc, tx, ty, px, py);
    jm::positionImpulse(p, -1, r1x, r1y, px, py);
    jm::positionImpulse(q, 1, r2x, r2y, px, py);
    return PosOutcome::Moved;
}

// The angular part is the cross product of the arm and the impulse, negated for body 1. Gives zero
// until preStep has filled the arms, and treats any body other than body 1 as body 2.
core::Ref<rigid::geom::Vec3> RI_PivotJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    if (b == b1.get()) return rigid::geom::Vec3::get(-jAccx, -jAccy, -(jAccy * a1relx - jAccx * a1rely));
    return rigid::geom::Vec3::get(jAccx, jAccy, jAccy * a2relx - jAccx * a2rely);
}

// Anchor views.

void RI_PivotJoint::validate_a1() { showAnchor(wrap_a1, a1localx, a1localy); }

void RI_PivotJoint::invalidate_a1(geom::RI_Vec2* v) { takeAnchor(v, a1localx, a1localy, "Constraint::a1"); }

void RI_PivotJoint::setup_a1() {
    // The callbacks point at this record, so the view must be detached before the record goes.
    setupAnchorView(wrap_a1, a1localx, a1localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PivotJoint::invalidate_a1>(this),
                    util::RI_Fn<void()>::bind<&RI_PivotJoint::validate_a1>(this));
}

void RI_PivotJoint::validate_a2() { showAnchor(wrap_a2, a2localx, a2localy); }

void RI_PivotJoint::invalidate_a2(geom::RI_Vec2* v) { takeAnchor(v, a2localx, a2localy, "Constraint::a2"); }

void RI_PivotJoint::setup_a2() {
    setupAnchorView(wrap_a2, a2localx, a2localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_PivotJoint::invalidate_a2>(this),
                    util::RI_Fn<void()>::bind<&RI_PivotJoint::validate_a2>(this));
}

// Copying and drawing.

core::Ref<rigid::constraint::Constraint> RI_PivotJoint::copy(CopyTable* dict, CopyTable* todo) {
    rigid::constraint::PivotJoint& me = *outer_zn;
    // The copy is made without bodies, and the two bindings below fill each role separately.
    auto ret = core::make<rigid::constraint::PivotJoint>(nullptr, nullptr, me.get_anchor1(), me.get_anchor2());
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PivotJoint, &RI_PivotJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::PivotJoint, &RI_PivotJoint::b2>);
    return kept;
}

void RI_PivotJoint::draw(rigid::util::Debug* g) {
    // Without both bodies the anchors have no world position to draw.
    if (!b1 || !b2) return;
    rigid::constraint::PivotJoint& me = *outer_zn;
    // Held (not weak) vectors: every primitive below reads them, and none
    // gives them back.
    auto p1 = b1->wrapper()->localPointToWorld(me.get_anchor1());
    auto p2 = b2->wrapper()->localPointToWorld(me.get_anchor2());
    if (!stiff) {
        const double dx = p2->get_x() - p1->get_x();
        const double dy = p2->get_y() - p1->get_y();
        // Coinciding anchors are skipped, as a spring of zero length has no direction.
        if (dx * dx + dy * dy != 0) g->drawSpring(p1, p2, 0xFF00FF);
    }
    g->drawFilledCircle(p1, 2.0, 0x0000FF);
    g->drawFilledCircle(p2, 2.0, 0xFF0000);
    p1->dispose();
    p2->dispose();
}

}  // namespace rigid_impl::constraint
