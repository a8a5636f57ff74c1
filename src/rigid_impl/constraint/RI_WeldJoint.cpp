/*
 * Solves a weld as three coupled rows: the two coordinates of the anchor gap and the relative
 * angle less `phase`. preStep computes the world arms, the inverse mass, the bias and the impulse
 * limit; warmStart and applyImpulseVel read these, so it must run before them. The impulse
 * accumulates in jAccx, jAccy and jAccz and carries over to the next step. applyImpulsePos works
 * apart from that state, with arms and a mass taken from the current poses. preStep and both
 * iterations return true when a break limit is exceeded.
 */
#include "rigid_impl/constraint/RI_WeldJoint.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/WeldJoint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/util/Debug.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/constraint/RI_AngleDraw.h"
#include "rigid_impl/constraint/RI_CopyHelper.h"
#include "rigid_impl/constraint/RI_JointMath.h"
#include "rigid_impl/constraint/RI_JointParts.h"
#include "rigid_impl/geom/RI_Vec2.h"

namespace rigid_impl::constraint {

namespace jm = joint_math;

namespace {

// K of the two anchors and the relative angle, from the arms r1 and r2.
jm::Sym3 weldMass(const phys::RI_Body& p, double r1x, double r1y, const phys::RI_Body& q, double r2x, double r2y) {
    // The symmetric matrix is [a b c; b d e; c e f], with rows x, y and angle. For one body of
    // mass term 1, inertia term 2 and arm (0, 3), a = 1 + 2 * 9 = 19, c = -6, d = 1 and f = 2.
    const double m = p.smass + q.smass;
    jm::Sym3 k{m, 0, 0, m, 0, 0};
    auto add = [&k](double i, double rx, double ry) {
        if (i == 0) return;
        k.a += i * ry * ry;
        k.b -= i * rx * ry;
        k.d += i * rx * rx;
        k.c -= i * ry;
        k.e += i * rx;
        k.f += i;
    };
    add(p.sinertia, r1x, r1y);
    add(q.sinertia, r2x, r2y);
    return k;
}

}  // namespace

// The limit is infinite until preStep derives it from maxForce.
RI_WeldJoint::RI_WeldJoint() : jMax(RI_Const::POSINF()) { kind = RI_JointKind::Weld; }

RI_WeldJoint::~RI_WeldJoint() {
    // The views can outlive this record, and their hooks are bound to its raw address.
    geom::RI_Vec2::detachHooks(wrap_a1);
    geom::RI_Vec2::detachHooks(wrap_a2);
}

int32_t RI_WeldJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

void RI_WeldJoint::clearcache() {
    jAccx = jAccy = jAccz = 0;
    // -1 marks that there is no previous step, so the next preStep uses a ratio of 1.
    pre_dt = -1.0;
}

void RI_WeldJoint::validate() {
    // The null test comes first because the later checks use both bodies.
    if (!b1 || !b2) throw core::Error("Error: WeldJoint cannot be simulated null bodies");
    if (b1 == b2) throw core::Error("Error: WeldJoint cannot be simulated with body1 == body2");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, false);
    checkSomeDynamic(bodies, 2, false);
}

// Adds an impulse to the second body and its opposite to the first. The linear part also turns
// each body through its arm, so the arms from preStep must be current.
void RI_WeldJoint::applyTriple(double jx, double jy, double jz) {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    p.velx -= p.imass * jx;
    p.vely -= p.imass * jy;
    q.velx += q.imass * jx;
    q.vely += q.imass * jy;
    p.angvel -= (jm::cross(a1relx, a1rely, jx, jy) + jz) * p.iinertia;
    q.angvel += (jm::cross(a2relx, a2rely, jx, jy) + jz) * q.iinertia;
}

bool RI_WeldJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    // The stored impulse belongs to the previous step length. If dt halves, the ratio is 0.5 and a
    // stored impulse of 10 starts this step as 5.
    const double dtratio = dt / pre_dt;
    pre_dt = dt;
    stepped = true;
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    jm::arm(p, a1localx, a1localy, a1relx, a1rely);
    jm::arm(q, a2localx, a2localy, a2relx, a2rely);
    jm::Sym3 k = weldMass(p, a1relx, a1rely, q, a2relx, a2rely);
    jm::invert3(k, jAccx, jAccy, jAccz);
    if (stiff) {
        // A stiff weld has no velocity bias; applyImpulsePos removes its drift instead.
        gamma = biasx = biasy = biasz = 0;
    } else {
        const jm::Softness s = jm::soften(frequency, damping, dt);
        if (!s.usable()) {
            // With mass, bias, gamma and stored impulse all zero, the velocity iterations of this
            // step add nothing.
            k = {0, 0, 0, 0, 0, 0};
            gamma = biasx = biasy = biasz = jAccx = jAccy = jAccz = 0;
        } else {
            gamma = s.gamma;
            k = {k.a * s.ig, k.b * s.ig, k.c * s.ig, k.d * s.ig, k.e * s.ig, k.f * s.ig};
            const double ex = (q.posx + a2relx) - (p.posx + a1relx);
            const double ey = (q.posy + a2rely) - (p.posy + a1rely);
            const double ez = q.rot - p.rot - phase;
            // Returns before the mass and limit fields are written, so they still hold the
            // previous step's values.
            if (breakUnderError && ex * ex + ey * ey + ez * ez > maxError * maxError) return true;
            biasx = s.biasCoef * ex;
            biasy = s.biasCoef * ey;
            biasz = s.biasCoef * ez;
            const double ls = biasx * biasx + biasy * biasy + biasz * biasz;
            // Shortens the bias to maxError and keeps its direction. With maxError 5, a bias of
            // (6, 8, 0) has ls = 100, so f = 0.5 and it becomes (3, 4, 0).
            if (ls > maxError * maxError) {
                const double f = maxError / std::sqrt(ls);
                biasx *= f;
                biasy *= f;
                biasz *= f;
            }
        }
    }
    kMassa = k.a;
    kMassb = k.b;
    kMassc = k.c;
    kMassd = k.d;
    kMasse = k.e;
    kMassf = k.f;
    jAccx *= dtratio;
    jAccy *= dtratio;
    jAccz *= dtratio;
    // Turns the force limit into an impulse limit for this step, comparable with the accumulated
    // impulse.
    jMax = maxForce * dt;
    return false;
}

void RI_WeldJoint::warmStart() { applyTriple(jAccx, jAccy, jAccz); }

bool RI_WeldJoint::applyImpulseVel() {
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    double v1x, v1y, v2x, v2y;
    jm::pointVel(p, a1relx, a1rely, v1x, v1y);
    jm::pointVel(q, a2relx, a2rely, v2x, v2y);
    // What the relative velocity still lacks to reach the bias, row by row.
    const double ex = biasx - (v2x - v1x);
    const double ey = biasy - (v2y - v1y);
    const double ez = biasz - ((q.angvel + q.kinangvel) - (p.angvel + p.kinangvel));
    const double ox = jAccx;
    const double oy = jAccy;
    const double oz = jAccz;
    // gamma bleeds off part of the old total, which is why ox, oy and oz are saved first. With ox
    // = 10, a mass product of 3 and gamma 0.1, the new value is 10 + 3 - 1 = 12.
    jAccx = ox + (kMassa * ex + kMassb * ey + kMassc * ez) - gamma * ox;
    jAccy = oy + (kMassb * ex + kMassd * ey + kMasse * ez) - gamma * oy;
    jAccz = oz + (kMassc * ex + kMasse * ey + kMassf * ez) - gamma * oz;
    const double ls = jAccx * jAccx + jAccy * jAccy + jAccz * jAccz;
    // The limit is tested on the accumulated total, not on this iteration's share. A break returns
    // before the velocities change; otherwise a soft weld is scaled back to the limit.
    if (breakUnderForce) {
        if (ls > jMax * jMax) return true;
    } else if (!stiff && ls > jMax * jMax) {
        const double f = jMax / std::sqrt(ls);
        jAccx *= f;
        jAccy *= f;
        jAccz *= f;
    }
    // The old total is already in the velocities, so just the difference is applied: going from 10
    // to 12 adds 2.
    applyTriple(jAccx - ox, jAccy - oy, jAccz - oz);
    return false;
}

bool RI_WeldJoint::applyImpulsePos() {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    double r1x, r1y, r2x, r2y;
    // Earlier position corrections may have turned the bodies, so the arms are computed afresh and
    // kept local.
    jm::arm(p, a1localx, a1localy, r1x, r1y);
    jm::arm(q, a2localx, a2localy, r2x, r2y);
    double ex = (q.posx + r2x) - (p.posx + r1x);
    double ey = (q.posy + r2y) - (p.posy + r1y);
    double ez = q.rot - p.rot - phase;
    const double ls = ex * ex + ey * ey;
    if (breakUnderError && ls + ez * ez > maxError * maxError) return true;
    const double sl = rigid::Config::constraintLinearSlop;
    const double sa = rigid::Config::constraintAngularSlop;
    // Distance and angle have separate slops, though the break test above adds their squares
    // together.
    const bool linearOut = ls >= sl * sl;
    const bool angularOut = ez * ez >= sa * sa;
    if (!linearOut && !angularOut) return false;
    // Only the rows outside their slop are corrected.
    double hx = linearOut ? 0.5 * ex : 0;
    double hy = linearOut ? 0.5 * ey : 0;
    double hz = angularOut ? 0.5 * ez : 0;
    const double m = p.smass + q.smass;
    // A large gap (half of it longer than about 2.45) is first narrowed by translation alone,
    // which avoids a strong turn from one big linearised solve. The two bodies share the shift by
    // inverse mass, and the epsilon test guards the division.
    if (hx * hx + hy * hy > 6 && m > rigid::Config::epsilon) {
        const double k = 0.75 / m;
        double jx = k * hx;
        double jy = k * hy;
        jm::clampLength(jx, jy, 20);
        p.posx += p.imass * jx;
        p.posy += p.imass * jy;
        q.posx -= q.imass * jx;
        q.posy -= q.imass * jy;
        // The positions have moved, so the error is measured again; the rotations have not, so r1
        // and r2 still hold.
        ex = (q.posx + r2x) - (p.posx + r1x);
        ey = (q.posy + r2y) - (p.posy + r1y);
        ez = q.rot - p.rot - phase;
        hx = 0.5 * ex;
        hy = 0.5 * ey;
        hz = 0.5 * ez;
    }
    const jm::Sym3 k = weldMass(p, r1x, r1y, q, r2x, r2y);
    double tx = -hx;
    double ty = -hy;
    // Limits the linear correction of one iteration to a length of 6.
    jm::clampLength(tx, ty, 6);
    double jx, jy, jz;
    jm::solve3(k, tx, ty, -hz, jx, jy, jz);
    // Same signs as applyTriple, but applied to the poses. Nothing goes into jAccx, jAccy or
    // jAccz, so bodyImpulse does not report position corrections.
    p.posx -= p.imass * jx;
    p.posy -= p.imass * jy;
    q.posx += q.imass * jx;
    q.posy += q.imass * jy;
    p.delta_rot(-(jm::cross(r1x, r1y, jx, jy) + jz) * p.iinertia);
    q.delta_rot((jm::cross(r2x, r2y, jx, jy) + jz) * q.iinertia);
    return false;
}

core::Ref<rigid::geom::Vec3> RI_WeldJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    // The first body receives the opposite impulse. Any other argument is answered as the second
    // body, so the caller must pass one of the two.
    if (b == b1.get())
        return rigid::geom::Vec3::get(-jAccx, -jAccy, -(jm::cross(a1relx, a1rely, jAccx, jAccy) + jAccz));
    return rigid::geom::Vec3::get(jAccx, jAccy, jm::cross(a2relx, a2rely, jAccx, jAccy) + jAccz);
}

void RI_WeldJoint::validate_a1() { showAnchor(wrap_a1, a1localx, a1localy); }
void RI_WeldJoint::invalidate_a1(geom::RI_Vec2* v) { takeAnchor(v, a1localx, a1localy, "Constraint::a1"); }
void RI_WeldJoint::setup_a1() {
    // Binds both hooks to `this`; the destructor has to detach them.
    setupAnchorView(wrap_a1, a1localx, a1localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_WeldJoint::invalidate_a1>(this),
                    util::RI_Fn<void()>::bind<&RI_WeldJoint::validate_a1>(this));
}
void RI_WeldJoint::validate_a2() { showAnchor(wrap_a2, a2localx, a2localy); }
void RI_WeldJoint::invalidate_a2(geom::RI_Vec2* v) { takeAnchor(v, a2localx, a2localy, "Constraint::a2"); }
void RI_WeldJoint::setup_a2() {
    setupAnchorView(wrap_a2, a2localx, a2localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_WeldJoint::invalidate_a2>(this),
                    util::RI_Fn<void()>::bind<&RI_WeldJoint::validate_a2>(this));
}

core::Ref<rigid::constraint::Constraint> RI_WeldJoint::copy(CopyTable* dict, CopyTable* todo) {
    rigid::constraint::WeldJoint& me = *outer_zn;
    auto ret = core::make<rigid::constraint::WeldJoint>(nullptr, nullptr, me.get_anchor1(), me.get_anchor2(), phase);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::WeldJoint, &RI_WeldJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::WeldJoint, &RI_WeldJoint::b2>);
    return kept;
}

namespace {

// The spiral spring from a body's present angle to the one the weld drives
// it to, and a mark at the present angle.
void drawWeldSide(rigid::util::Debug* g, phys::RI_Body& body, double theta, double target, int32_t colour) {
    constexpr double kTwoPi = 2 * 3.141592653589793;
    const double lo = theta <= target ? theta : target;
    const double hi = theta <= target ? target : theta;
    // The radius is 10 at the lower angle and grows by 5 per full turn, so a spring over half a
    // turn ends at 12.5.
    auto r = [lo](double x) { return 10 + (x - lo) * 5 / kTwoPi; };
    auto centre = body.wrapper()->get_position();
    RI_AngleDraw::drawSpiralSpring(g, centre, lo, hi, r(lo), r(hi), colour);
    RI_AngleDraw::indicator(g, centre, theta, r(theta), colour);
}

}  // namespace

void RI_WeldJoint::draw(rigid::util::Debug* g) {
    if (!b1 || !b2) return;
    rigid::constraint::WeldJoint& me = *outer_zn;
    auto p1 = b1->wrapper()->localPointToWorld(me.get_anchor1());
    auto p2 = b2->wrapper()->localPointToWorld(me.get_anchor2());
    if (!stiff) {
        const double dx = p2->get_x() - p1->get_x();
        const double dy = p2->get_y() - p1->get_y();
        // Coinciding anchors leave no length to draw a spring along.
        if (dx * dx + dy * dy != 0) g->drawSpring(p1, p2, 0xFF00FF);
        // Each body is shown against the angle the other asks of it. With rotations 0 and 1 and
        // phase 0.25, the first body's target is 0.75 and the second's 0.25.
        if (!b1->world) drawWeldSide(g, *b1, b1->rot, b2->rot - phase, 0xFF0080);
        if (!b2->world) drawWeldSide(g, *b2, b2->rot, b1->rot + phase, 0x8000FF);
    }
    g->drawFilledCircle(p1, 2.0, 0x0000FF);
    g->drawFilledCircle(p2, 2.0, 0xFF0000);
    p1->dispose();
    p2->dispose();
}

}  // namespace rigid_impl::constraint
