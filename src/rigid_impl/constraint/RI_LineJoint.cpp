/*
 * Solves a joint that keeps an anchor of body 2 on a line carried by body 1, with optional limits
 * along that line. In a step, preStep measures the poses, stores direction, arms, inverse mass and
 * bias, and scales the accumulated impulses; warmStart then replays those impulses and
 * applyImpulseVel refines them against the stored values. applyImpulsePos measures afresh, since
 * the bodies have moved by then, and shifts the poses directly. The same sign convention runs
 * through all of these: x is the row across the line, y the row along it, and scale tells which
 * limit is active. The rest links the record to its public vectors, copies and debug picture.
 */
#include "rigid_impl/constraint/RI_LineJoint.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/constraint/LineJoint.h"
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

// Infinite limits leave the second anchor free along the line until a range is set.
RI_LineJoint::RI_LineJoint() : jointMin(RI_Const::NEGINF()), jointMax(RI_Const::POSINF()), jMax(RI_Const::POSINF()) {
    kind = RI_JointKind::Line;
}

// The hooks are bound to this record, so a view that outlives it would otherwise call into freed
// memory.
RI_LineJoint::~RI_LineJoint() {
    geom::RI_Vec2::detachHooks(wrap_a1);
    geom::RI_Vec2::detachHooks(wrap_a2);
    geom::RI_Vec2::detachHooks(wrap_n);
}

int32_t RI_LineJoint::ri_roles(phys::RI_Body** out) const {
    out[0] = b1.get();
    out[1] = b2.get();
    return 2;
}

// The value -1 in pre_dt marks that there is no previous step, which makes the next preStep use a
// time ratio of 1.
void RI_LineJoint::clearcache() {
    jAccx = 0;
    jAccy = 0;
    pre_dt = -1.0;
}

void RI_LineJoint::validate() {
    if (!b1 || !b2) throw core::Error("Error: LineJoint cannot be simulated null bodies");
    if (b1 == b2) throw core::Error("Error: LineJoint cannot be simulated with body1 == body2");
    phys::RI_Body* bodies[2] = {b1.get(), b2.get()};
    checkBodiesInSpace(bodies, 2, false);
    if (jointMin > jointMax) throw core::Error("Error: LineJoint must have jointMin <= jointMax");
    // This compares the squared length, and it is what keeps validate_norm from dividing by zero,
    // as that method makes no check of its own.
    if (nlocalx * nlocalx + nlocaly * nlocaly < rigid::Config::epsilon)
        throw core::Error("Error: LineJoint direction must be non-degenerate");
    checkSomeDynamic(bodies, 2, false);
}

// Normalises the direction lazily: invalidate_n raises zip_n, and the work is done once here. A
// direction (3, 4) becomes (0.6, 0.8). The projections in limit and arms are true distances only
// for a unit direction.
void RI_LineJoint::validate_norm() {
    if (!zip_n) return;
    zip_n = false;
    const double l = std::sqrt(nlocalx * nlocalx + nlocaly * nlocaly);
    nlocalx /= l;
    nlocaly /= l;
}

// Splits the offset into its distance from the line and its excess along it. With the range [10,
// 50], a position of 60 gives err 10 and scale 1, while 4 gives err 6 and scale -1. At a one-sided
// limit err is thus positive and scale carries the direction; with equal limits err keeps its own
// sign.
void RI_LineJoint::limit(Geometry& g) const {
    g.perp = jm::cross(g.nx, g.ny, g.dx, g.dy);
    const double along = g.nx * g.dx + g.ny * g.dy;
    if (equal) {
        g.err = along - jointMin;
        g.scale = 1;
    } else if (along > jointMax) {
        g.err = along - jointMax;
        g.scale = 1;
    } else if (along < jointMin) {
        g.err = jointMin - along;
        g.scale = -1;
    } else {
        // A zero scale switches the along-line row off: it clears that row's mass terms in arms
        // and its impulse wherever it is applied.
        g.err = 0;
        g.scale = 0;
    }
}

// Body 1's arm reaches to body 2's anchor, not to its own, because the line turns with body 1 and
// the force acts where the second anchor touches it. Needs limit to have run first, as the mass
// terms use scale.
void RI_LineJoint::arms(Geometry& g) const {
    const double rx = g.a1x + g.dx;
    const double ry = g.a1y + g.dy;
    g.dot1 = g.nx * rx + g.ny * ry;
    g.cx1 = jm::cross(g.nx, g.ny, rx, ry);
    g.dot2 = g.nx * g.a2x + g.ny * g.a2y;
    g.cx2 = jm::cross(g.nx, g.ny, g.a2x, g.a2y);
    const double m = b1->smass + b2->smass;
    const double i1 = b1->sinertia;
    const double i2 = b2->sinertia;
    // ka, kb and kc are the symmetric 2x2 matrix [ka kb; kb kc] of the two rows, not yet inverted.
    // As scale is 1, -1 or 0, its square just keeps or drops kc.
    g.ka = m + i1 * g.dot1 * g.dot1 + i2 * g.dot2 * g.dot2;
    g.kb = -g.scale * (i1 * g.dot1 * g.cx1 + i2 * g.dot2 * g.cx2);
    g.kc = g.scale * g.scale * (m + i1 * g.cx1 * g.cx1 + i2 * g.cx2 * g.cx2);
}

void RI_LineJoint::measure(Geometry& g) const {
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    jm::arm(p, nlocalx, nlocaly, g.nx, g.ny);
    jm::arm(p, a1localx, a1localy, g.a1x, g.a1y);
    jm::arm(q, a2localx, a2localy, g.a2x, g.a2y);
    g.dx = (q.posx + g.a2x) - (p.posx + g.a1x);
    g.dy = (q.posy + g.a2y) - (p.posy + g.a1y);
    limit(g);
    arms(g);
}

// Turns the row impulses into a world vector, jx along (-ny, nx) and jy along the line, and
// applies it with opposite signs to the two bodies. With the direction (1, 0), scale 1, jx = 2 and
// jy = -3 the vector is (-3, 2), so body 2 is pulled back from its upper limit. With scale -1 the
// same jy pushes it outward. Uses the arms stored by preStep.
void RI_LineJoint::applyPair(double jx, double jy) {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    const double px = -nrely * jx + scale * jy * nrelx;
    const double py = nrelx * jx + scale * jy * nrely;
    p.velx -= p.imass * px;
    p.vely -= p.imass * py;
    q.velx += q.imass * px;
    q.vely += q.imass * py;
    p.angvel += p.iinertia * (scale * cx1 * jy - dot1 * jx);
    q.angvel += q.iinertia * (dot2 * jx - scale * cx2 * jy);
}

bool RI_LineJoint::preStep(double dt) {
    if (pre_dt == -1.0) pre_dt = dt;
    // Accumulated impulses grow with the step length, so they are rescaled by this ratio before
    // reuse: going from 1/60 to 1/120 halves them.
    const double dtratio = dt / pre_dt;
    pre_dt = dt;
    // Must be set before measure, because limit reads it to choose between the two-sided and the
    // one-sided form.
    equal = jointMin == jointMax;
    stepped = true;
    validate_norm();
    Geometry g{};
    measure(g);
    nrelx = g.nx;
    nrely = g.ny;
    a1relx = g.a1x;
    a1rely = g.a1y;
    a2relx = g.a2x;
    a2rely = g.a2y;
    dot1 = g.dot1;
    dot2 = g.dot2;
    cx1 = g.cx1;
    cx2 = g.cx2;
    scale = g.scale;
    kMassa = g.ka;
    kMassb = g.kb;
    kMassc = g.kc;
    // The matrix is inverted in place, so from here on the kMass fields hold the inverse that
    // applyImpulseVel multiplies by.
    jm::invert2(kMassa, kMassb, kMassc, jAccx, jAccy);
    if (stiff) {
        // Without a bias the velocity iterations merely stop relative motion; any remaining drift
        // is left to applyImpulsePos.
        gamma = biasx = biasy = 0;
    } else {
        if (breakUnderError && g.perp * g.perp + g.err * g.err > maxError * maxError) return true;
        const jm::Softness s = jm::soften(frequency, damping, dt);
        if (!s.usable()) {
            // With mass, bias and accumulators all zero the velocity step yields zero impulses, so
            // the joint does nothing this step.
            kMassa = kMassb = kMassc = gamma = biasx = biasy = jAccx = jAccy = 0;
        } else {
            gamma = s.gamma;
            kMassa *= s.ig;
            kMassb *= s.ig;
            kMassc *= s.ig;
            biasx = s.biasCoef * g.perp;
            biasy = s.biasCoef * g.err;
            jm::clampLength(biasx, biasy, maxError);
        }
    }
    jAccx *= dtratio;
    jAccy *= dtratio;
    // A force limit becomes an impulse limit for this step: 600 over 1/60 allows 10.
    jMax = maxForce * dt;
    return false;
}

void RI_LineJoint::warmStart() { applyPair(jAccx, jAccy); }

// Finds the relative velocity in the two rows, corrects the accumulated impulse and applies the
// change alone. The kin velocities are added so that motion imposed on a body counts along with
// its own.
bool RI_LineJoint::applyImpulseVel() {
    const phys::RI_Body& p = *b1;
    const phys::RI_Body& q = *b2;
    const double vx = (q.velx + q.kinvelx) - (p.velx + p.kinvelx);
    const double vy = (q.vely + q.kinvely) - (p.vely + p.kinvely);
    const double w1 = p.angvel + p.kinangvel;
    const double w2 = q.angvel + q.kinangvel;
    const double rvx = jm::cross(nrelx, nrely, vx, vy) + dot2 * w2 - dot1 * w1;
    const double rvy = scale * (nrelx * vx + nrely * vy + cx1 * w1 - cx2 * w2);
    const double ex = biasx - rvx;
    const double ey = biasy - rvy;
    const double oldx = jAccx;
    const double oldy = jAccy;
    // The gamma term bleeds off part of the impulse gathered so far, which is what makes the joint
    // yield; for a stiff joint it is zero.
    const double newx = oldx + kMassa * ex + kMassb * ey - gamma * oldx;
    double newy = oldy + kMassb * ex + kMassc * ey - gamma * oldy;
    // A limit may push back into the range but never hold the anchor at the limit, so the
    // along-line total stays at or below zero. The total is clamped, not the increment: from -5 a
    // correction of +8 gives 3, is cut to 0, and +5 is applied, giving back what earlier
    // iterations overdid.
    if (!equal) newy = std::min(newy, 0.0);
    jAccx = newx;
    jAccy = newy;
    const double ls = jAccx * jAccx + jAccy * jAccy;
    if (breakUnderForce) {
        // On breaking, the accumulators already hold the excessive impulse but the velocities are
        // left untouched.
        if (ls > jMax * jMax) return true;
    } else if (!stiff) {
        jm::clampLength(jAccx, jAccy, jMax);
    }
    applyPair(jAccx - oldx, jAccy - oldy);
    return false;
}

bool RI_LineJoint::applyImpulsePos() {
    phys::RI_Body& p = *b1;
    phys::RI_Body& q = *b2;
    Geometry g{};
    measure(g);
    const double cs = g.perp * g.perp + g.err * g.err;
    if (breakUnderError && cs > maxError * maxError) return true;
    const double slop = rigid::Config::constraintLinearSlop;
    // Errors within the slop are left alone, which avoids endless tiny corrections.
    if (cs < slop * slop) return false;
    double ex = g.perp * 0.5;
    double ey = g.err * 0.5;
    const double m = p.smass + q.smass;
    // The components are already halved, so the threshold of 6 on the squared length is passed
    // when the full error exceeds about 4.9. The mass test avoids dividing by zero when neither
    // body can be shifted.
    if (ex * ex + ey * ey > 6 && m > rigid::Config::epsilon) {
        // Far off: first move the two bodies toward each other without
        // turning them (by a factor of this joint's own, unlimited).
        const double k = 0.8 / m;
        // Where smass equals imass, this closes 0.8 of the halved error, so 40 percent of the
        // whole.
        const double lx = -k * (ex * -g.ny + g.scale * ey * g.nx);
        const double ly = -k * (ex * g.nx + g.scale * ey * g.ny);
        p.posx -= p.imass * lx;
        p.posy -= p.imass * ly;
        q.posx += q.imass * lx;
        q.posy += q.imass * ly;
        // Nothing has turned, so the direction and anchor arms still hold and only the offset is
        // renewed. The limit is evaluated again because the shift may have brought the anchor
        // inside the range.
        g.dx = (q.posx + g.a2x) - (p.posx + g.a1x);
        g.dy = (q.posy + g.a2y) - (p.posy + g.a1y);
        limit(g);
        ex = g.perp * 0.5;
        ey = g.err * 0.5;
    }
    // Body 1's arm and the mass terms depend on the offset and scale, which the shift above may
    // have changed.
    arms(g);
    double jx, jy;
    jm::solve2(g.ka, g.kb, g.kc, -ex, -ey, jx, jy);
    // The same one-sided rule as in applyImpulseVel, here on a single correction, since position
    // steps accumulate nothing.
    if (!equal) jy = std::min(jy, 0.0);
    const double px = -g.ny * jx + g.scale * jy * g.nx;
    const double py = g.nx * jx + g.scale * jy * g.ny;
    p.posx -= p.imass * px;
    p.posy -= p.imass * py;
    q.posx += q.imass * px;
    q.posy += q.imass * py;
    p.delta_rot(p.iinertia * (g.scale * g.cx1 * jy - g.dot1 * jx));
    q.delta_rot(q.iinertia * (g.dot2 * jx - g.scale * g.cx2 * jy));
    return false;
}

// Reports the accumulated impulse as seen by one body, with the angular part third. Before the
// first preStep there are no valid arms, so it gives zero. Any body other than body 1 is answered
// as body 2.
core::Ref<rigid::geom::Vec3> RI_LineJoint::bodyImpulse(phys::RI_Body* b) {
    if (!stepped) return rigid::geom::Vec3::get(0, 0, 0);
    const double px = -nrely * jAccx + scale * jAccy * nrelx;
    const double py = nrelx * jAccx + scale * jAccy * nrely;
    if (b == b1.get()) return rigid::geom::Vec3::get(-px, -py, scale * cx1 * jAccy - dot1 * jAccx);
    return rigid::geom::Vec3::get(px, py, dot2 * jAccx - scale * cx2 * jAccy);
}

void RI_LineJoint::validate_a1() { showAnchor(wrap_a1, a1localx, a1localy); }
void RI_LineJoint::invalidate_a1(geom::RI_Vec2* v) { takeAnchor(v, a1localx, a1localy, "Constraint::a1"); }
// Both callbacks capture this record, which is why the destructor has to detach them.
void RI_LineJoint::setup_a1() {
    setupAnchorView(wrap_a1, a1localx, a1localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_LineJoint::invalidate_a1>(this),
                    util::RI_Fn<void()>::bind<&RI_LineJoint::validate_a1>(this));
}
void RI_LineJoint::validate_a2() { showAnchor(wrap_a2, a2localx, a2localy); }
void RI_LineJoint::invalidate_a2(geom::RI_Vec2* v) { takeAnchor(v, a2localx, a2localy, "Constraint::a2"); }
void RI_LineJoint::setup_a2() {
    setupAnchorView(wrap_a2, a2localx, a2localy,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_LineJoint::invalidate_a2>(this),
                    util::RI_Fn<void()>::bind<&RI_LineJoint::validate_a2>(this));
}
void RI_LineJoint::validate_n() { showAnchor(wrap_n, nlocalx, nlocaly); }
void RI_LineJoint::invalidate_n(geom::RI_Vec2* v) {
    // A direction written through the view need not be of unit length; the flag makes the next
    // preStep normalise it.
    zip_n = true;
    takeAnchor(v, nlocalx, nlocaly, "Constraint::n");
}
void RI_LineJoint::setup_n() {
    setupAnchorView(wrap_n, nlocalx, nlocaly,
                    util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_LineJoint::invalidate_n>(this),
                    util::RI_Fn<void()>::bind<&RI_LineJoint::validate_n>(this));
}

core::Ref<rigid::constraint::Constraint> RI_LineJoint::copy(CopyTable* dict, CopyTable* todo) {
    rigid::constraint::LineJoint& me = *outer_zn;
    // The copy starts without bodies. Each role is bound afterwards through a setter that writes
    // the record's field directly.
    auto ret = core::make<rigid::constraint::LineJoint>(nullptr, nullptr, me.get_anchor1(), me.get_anchor2(),
                                                        me.get_direction(), jointMin, jointMax);
    copyto(ret.get());
    core::Ref<rigid::constraint::Constraint> kept(ret);
    bindCopyRole(b1.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::LineJoint, &RI_LineJoint::b1>);
    bindCopyRole(b2.get(), dict, todo, kept,
                 &joint_parts::setCopyRole<rigid::constraint::LineJoint, &RI_LineJoint::b2>);
    return kept;
}

void RI_LineJoint::draw(rigid::util::Debug* g) {
    if (!b1 || !b2) return;
    rigid::constraint::LineJoint& me = *outer_zn;
    using rigid::geom::Vec2;
    auto a1 = b1->wrapper()->localPointToWorld(me.get_anchor1());
    auto a2 = b2->wrapper()->localPointToWorld(me.get_anchor2());
    auto n = b1->wrapper()->localVectorToWorld(me.get_direction());
    // The public direction may not have been normalised yet, so the drawing does it for itself.
    const double nl = std::hypot(n->get_x(), n->get_y());
    const double nx = n->get_x() / nl;
    const double ny = n->get_y() / nl;
    // An unbounded side is drawn as 1000 units, since an infinite end point cannot be drawn.
    const double lo = jointMin <= RI_Const::NEGINF() ? -1000 : jointMin;
    const double hi = jointMax >= RI_Const::POSINF() ? 1000 : jointMax;
    const double x1 = a1->get_x();
    const double y1 = a1->get_y();
    const double along = (a2->get_x() - x1) * nx + (a2->get_y() - y1) * ny;
    auto at = [&](double t) { return Vec2::get(x1 + t * nx, y1 + t * ny); };
    auto pmin = at(lo);
    auto pmax = at(hi);
    // The range is split at the present position: for [0, 100] and a position of 30 the first line
    // covers 0 to 30 and the second 30 to 100. At 130 the first covers the whole range and the
    // second is skipped.
    if (lo < along) {
        auto e = at(std::min(along, hi));
        g->drawLine(pmin, e, 0xFFFF00);
        e->dispose();
    }
    if (along < hi) {
        auto s = at(std::max(along, lo));
        g->drawLine(s, pmax, 0x00FFFF);
        s->dispose();
    }
    if (!stiff) {
        // The spring starts at the allowed point on the line nearest to anchor 2, so it shows the
        // error the soft joint is working against.
        auto s = along < jointMin ? at(lo) : along > jointMax ? at(hi) : at(along);
        g->drawSpring(s, a2, 0xFF00FF);
        s->dispose();
    }
    g->drawFilledCircle(a1, 2.0, 0x0000FF);
    g->drawFilledCircle(a2, 2.0, 0xFF0000);
    for (auto* v : {&a1, &a2, &n, &pmin, &pmax}) (*v)->dispose();
}

}  // namespace rigid_impl::constraint
