// The contact solver of a collision arbiter: the per-step contact choice and
// preparation (`cleanupContacts`, `preStep`), the warm start, one velocity
// iteration and one position iteration.
//
// Everything per contact is computed once per step in `preStep` (arms,
// effective masses, restitution targets, friction choice, the inverse of the
// two-contact block matrix), so the iterations are short sequences of
// multiplications. Every number goes into the world's determinism: the
// operations are evaluated in the order written here and nowhere else.
#include <cmath>
#include <utility>

#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::dynamics {

using phys::RI_Body;
using util::RI_Flags;

namespace {

// Turns a body by delta and brings the sine and cosine of its rotation up to
// date: exactly for a large turn, to second order for a small one.
void turn(RI_Body& b, double delta) {
    b.rot += delta;
    const double d2 = delta * delta;
    if (d2 > 0.0001) {
        b.axisx = std::sin(b.rot);
        b.axisy = std::cos(b.rot);
        return;
    }
    const double c = 1 - d2 / 2;
    const double f = 1 - d2 * d2 / 8;
    const double ax = f * (b.axisx * c + b.axisy * delta);
    const double ay = f * (b.axisy * c - b.axisx * delta);
    b.axisx = ax;
    b.axisy = ay;
}

// Clamps an accumulated impulse into [-bound, bound].
double clampTo(double value, double bound) {
    if (value > bound) return bound;
    if (value < -bound) return -bound;
    return value;
}

// Moves the two bodies apart along (ux, uy): the first back by `lin` and
// turned by `turnA`, the second forward by `lin` and turned by `turnB`.
void pushApart(RI_Body& a, RI_Body& b, double ux, double uy, double lin, double turnA, double turnB) {
    a.posx -= ux * lin * a.imass;
    a.posy -= uy * lin * a.imass;
    turn(a, turnA);
    b.posx += ux * lin * b.imass;
    b.posy += uy * lin * b.imass;
    turn(b, turnB);
}

// The world point of a body's local anchor (lx, ly).
void anchor(const RI_Body& body, double lx, double ly, double& px, double& py) {
    px = body.posx + (body.axisy * lx - body.axisx * ly);
    py = body.posy + (body.axisx * lx + body.axisy * ly);
}

}  // namespace

template <class OnActive>
bool RI_ColArbiter::chooseContacts(OnActive&& onActive) {
    const int32_t delay = rigid::Config::arbiterExpirationDelay;
    bool none = true;
    bool second = false;
    // Chosen afresh: nothing kept from an earlier step can point at a
    // contact that has expired since.
    c1 = nullptr;
    oc1 = nullptr;
    c2 = nullptr;
    oc2 = nullptr;
    RI_Contact* preC = nullptr;
    RI_IContact* preI = nullptr;
    RI_Contact* c = contacts->begin();
    RI_IContact* s = innards->begin();
    while (c) {
        if (core::wrapAdd(c->stamp, delay) < stamp) {
            core::Ref<RI_Contact> gone(c);
            c = contacts->erase(preC);
            s = innards->erase(preI);
            gone->arbiter = nullptr;
            RI_Contact::giveBack(gone);
            continue;
        }
        const bool was = c->active;
        c->active = c->stamp == stamp;
        if (c->active) {
            if (none) {
                c1 = s;
                oc1 = c;
                none = false;
            } else {
                // A later active contact replaces an earlier second one.
                hc2 = true;
                c2 = s;
                oc2 = c;
                second = true;
            }
            onActive(*c, *s);
        }
        if (c->active != was) contacts->modified = true;
        preC = c;
        preI = s;
        c = c->next.get();
        s = s->next.get();
    }
    if (!second) {
        hpc2 = false;
        return none;
    }
    hpc2 = true;
    // A position-only point is left out of the velocity solution.
    if (oc1->posOnly) {
        std::swap(c1, c2);
        std::swap(oc1, oc2);
        hc2 = false;
        if (oc1->posOnly) none = true;
    } else if (oc2->posOnly) {
        hc2 = false;
    }
    return none;
}

bool RI_ColArbiter::cleanupContacts() {
    hc2 = false;
    return chooseContacts([](RI_Contact&, RI_IContact&) {});
}

bool RI_ColArbiter::preStep(double dt) {
    validate_props();
    if (pre_dt == -1) pre_dt = dt;
    const double ratio = dt / pre_dt;
    pre_dt = dt;

    RI_Body& a = *b1;
    RI_Body& b = *b2;
    const double m = a.smass + b.smass;
    hc2 = false;
    const bool bothDynamic = a.type == RI_Flags::id_BodyType_DYNAMIC && b.type == RI_Flags::id_BodyType_DYNAMIC;
    if (bothDynamic)
        biasCoef = continuous ? rigid::Config::contactContinuousBiasCoef : rigid::Config::contactBiasCoef;
    else
        biasCoef = continuous ? rigid::Config::contactContinuousStaticBiasCoef : rigid::Config::contactStaticBiasCoef;
    continuous = false;

    const double eps2 = rigid::Config::epsilon * rigid::Config::epsilon;
    const double elasticThreshold = rigid::Config::elasticThreshold;
    const double staticThreshold = rigid::Config::staticFrictionThreshold;
    const double wa = a.angvel + a.kinangvel;
    const double wb = b.angvel + b.kinangvel;
    const bool none = chooseContacts([&](RI_Contact& c, RI_IContact& s) {
        s.r2x = c.px - b.posx;
        s.r2y = c.py - b.posy;
        s.r1x = c.px - a.posx;
        s.r1y = c.py - a.posy;
        const double r2n = s.r2x * nx + s.r2y * ny;
        const double r1n = s.r1x * nx + s.r1y * ny;
        double k = m + b.sinertia * (r2n * r2n) + a.sinertia * (r1n * r1n);
        s.tMass = eps2 > k ? 0 : 1 / k;
        const double r2c = s.r2x * ny - s.r2y * nx;
        const double r1c = s.r1x * ny - s.r1y * nx;
        k = m + b.sinertia * (r2c * r2c) + a.sinertia * (r1c * r1c);
        s.nMass = eps2 > k ? 0 : 1 / k;
        const double dvx = (b.velx + b.kinvelx - wb * s.r2y) - (a.velx + a.kinvelx - wa * s.r1y);
        const double dvy = (b.vely + b.kinvely + wb * s.r2x) - (a.vely + a.kinvely + wa * s.r1x);
        c.elasticity = restitution;
        double bounce = (dvx * nx + dvy * ny) * restitution;
        if (!(bounce <= -elasticThreshold)) bounce = 0;
        s.bounce = bounce;
        const double vt = dvy * nx - dvx * ny;
        s.friction = vt * vt > staticThreshold * staticThreshold ? dyn_fric : stat_fric;
        s.jnAcc *= ratio;
        s.jtAcc *= ratio;
    });
    jrAcc *= ratio;

    if (!none) {
        const RI_IContact& s = *c1;
        rn1a = s.r1x * ny - s.r1y * nx;
        rt1a = s.r1x * nx + s.r1y * ny;
        rn1b = s.r2x * ny - s.r2y * nx;
        rt1b = s.r2x * nx + s.r2y * ny;
        k1x = (b.kinvelx - b.kinangvel * s.r2y) - (a.kinvelx - a.kinangvel * s.r1y);
        k1y = (b.kinvely + b.kinangvel * s.r2x) - (a.kinvely + a.kinangvel * s.r1x);
    }
    if (hc2) {
        const RI_IContact& s = *c2;
        rn2a = s.r1x * ny - s.r1y * nx;
        rt2a = s.r1x * nx + s.r1y * ny;
        rn2b = s.r2x * ny - s.r2y * nx;
        rt2b = s.r2x * nx + s.r2y * ny;
        k2x = (b.kinvelx - b.kinangvel * s.r2y) - (a.kinvelx - a.kinangvel * s.r1y);
        k2y = (b.kinvely + b.kinangvel * s.r2x) - (a.kinvely + a.kinangvel * s.r1x);
        const double i1 = a.sinertia;
        const double i2 = b.sinertia;
        const double ka = m + i1 * rn1a * rn1a + i2 * rn1b * rn1b;
        const double kb = m + i1 * rn1a * rn2a + i2 * rn1b * rn2b;
        const double kc = m + i1 * rn2a * rn2a + i2 * rn2b * rn2b;
        kMassa = ka;
        kMassb = kb;
        kMassc = kc;
        const double det = ka * kc - kb * kb;
        if (rigid::Config::illConditionedThreshold * det > ka * ka + 2 * kb * kb + kc * kc) {
            Ka = ka;
            Kb = kb;
            Kc = kc;
            kMassa = kc / det;
            kMassb = -kb / det;
            kMassc = ka / det;
        } else {
            // Two points too close together to be solved as a block: the
            // deeper one is solved alone (the first when they are equally
            // deep), with its own arms and kinematic terms, and the other is
            // shown inactive.
            hc2 = false;
            if (oc1->dist > oc2->dist) {
                std::swap(c1, c2);
                std::swap(oc1, oc2);
                rn1a = rn2a;
                rt1a = rt2a;
                rn1b = rn2b;
                rt1b = rt2b;
                k1x = k2x;
                k1y = k2y;
            }
            oc2->active = false;
            contacts->modified = true;
        }
    }
    surfacex = -(a.svelx + b.svelx);
    surfacey = -(a.svely + b.svely);
    const double inertiaSum = a.sinertia + b.sinertia;
    rMass = inertiaSum == 0 ? 0 : 1 / inertiaSum;
    return none;
}

void RI_ColArbiter::warmStart() noexcept {
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    auto apply = [&](const RI_IContact& s) {
        const double jx = nx * s.jnAcc - ny * s.jtAcc;
        const double jy = ny * s.jnAcc + nx * s.jtAcc;
        a.velx -= jx * a.imass;
        a.vely -= jy * a.imass;
        a.angvel -= (s.r1x * jy - s.r1y * jx) * a.iinertia;
        b.velx += jx * b.imass;
        b.vely += jy * b.imass;
        b.angvel += (s.r2x * jy - s.r2y * jx) * b.iinertia;
    };
    apply(*c1);
    if (hc2) apply(*c2);
    b.angvel += jrAcc * b.iinertia;
    a.angvel -= jrAcc * a.iinertia;
}

void RI_ColArbiter::applyImpulseVel() noexcept {
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    // Friction at one contact, with its kinematic term and tangent arms.
    auto friction = [&](RI_IContact& s, double kx, double ky, double rta, double rtb) {
        const double dvx = (kx + b.velx - b.angvel * s.r2y) - (a.velx - a.angvel * s.r1y);
        const double dvy = (ky + b.vely + b.angvel * s.r2x) - (a.vely + a.angvel * s.r1x);
        const double j = (dvy * nx - dvx * ny + surfacex) * s.tMass;
        const double old = s.jtAcc;
        const double now = clampTo(old - j, s.friction * s.jnAcc);
        s.jtAcc = now;
        const double d = now - old;
        const double jx = -ny * d;
        const double jy = nx * d;
        b.velx += jx * b.imass;
        b.vely += jy * b.imass;
        a.velx -= jx * a.imass;
        a.vely -= jy * a.imass;
        b.angvel += rtb * d * b.iinertia;
        a.angvel -= rta * d * a.iinertia;
    };
    // The normal relative velocity at one contact.
    auto normalSpeed = [&](const RI_IContact& s, double kx, double ky) {
        const double dvx = (kx + b.velx - b.angvel * s.r2y) - (a.velx - a.angvel * s.r1y);
        const double dvy = (ky + b.vely + b.angvel * s.r2x) - (a.vely + a.angvel * s.r1x);
        return dvx * nx + dvy * ny;
    };

    RI_IContact& s1 = *c1;
    friction(s1, k1x, k1y, rt1a, rt1b);
    if (hc2) {
        RI_IContact& s2 = *c2;
        friction(s2, k2x, k2y, rt2a, rt2b);
        const double A1 = s1.jnAcc;
        const double A2 = s2.jnAcc;
        const double bx = normalSpeed(s1, k1x, k1y) + surfacey + s1.bounce - (Ka * A1 + Kb * A2);
        const double by = normalSpeed(s2, k2x, k2y) + surfacey + s2.bounce - (Kb * A1 + Kc * A2);
        // The block solve: both impulses, then each alone, then neither; the
        // first that satisfies its conditions is taken.
        double x1 = -(kMassa * bx + kMassb * by);
        double x2 = -(kMassb * bx + kMassc * by);
        if (!(x1 >= 0 && x2 >= 0)) {
            x1 = -s1.nMass * bx;
            x2 = 0;
            if (!(x1 >= 0 && Kb * x1 + by >= 0)) {
                x1 = 0;
                x2 = -s2.nMass * by;
                if (!(x2 >= 0 && Kb * x2 + bx >= 0)) {
                    x1 = 0;
                    x2 = 0;
                    if (!(bx >= 0 && by >= 0)) return;
                }
            }
        }
        s1.jnAcc = x1;
        s2.jnAcc = x2;
        const double d1 = x1 - A1;
        const double d2 = x2 - A2;
        const double jx = nx * (d1 + d2);
        const double jy = ny * (d1 + d2);
        b.velx += jx * b.imass;
        b.vely += jy * b.imass;
        a.velx -= jx * a.imass;
        a.vely -= jy * a.imass;
        b.angvel += (rn1b * d1 + rn2b * d2) * b.iinertia;
        a.angvel -= (rn1a * d1 + rn2a * d2) * a.iinertia;
        // No rolling friction when two contacts are solved.
        return;
    }
    if (radius != 0) {
        const double j = (b.angvel - a.angvel) * rMass;
        const double old = jrAcc;
        const double now = clampTo(old - j, rfric * s1.jnAcc);
        jrAcc = now;
        const double d = now - old;
        b.angvel += d * b.iinertia;
        a.angvel -= d * a.iinertia;
    }
    const double j = (normalSpeed(s1, k1x, k1y) + s1.bounce + surfacey) * s1.nMass;
    const double old = s1.jnAcc;
    double now = old - j;
    if (now < 0) now = 0;
    s1.jnAcc = now;
    const double d = now - old;
    const double jx = nx * d;
    const double jy = ny * d;
    b.velx += jx * b.imass;
    b.vely += jy * b.imass;
    a.velx -= jx * a.imass;
    a.vely -= jy * a.imass;
    b.angvel += rn1b * d * b.iinertia;
    a.angvel -= rn1a * d * a.iinertia;
}

void RI_ColArbiter::applyImpulsePos() noexcept {
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    const double slop = rigid::Config::collisionSlop;
    if (ptype == 2) {
        // Point against point: only the first contact.
        const RI_IContact& s = *c1;
        double p1x, p1y, p2x, p2y;
        anchor(a, s.lr1x, s.lr1y, p1x, p1y);
        anchor(b, s.lr2x, s.lr2y, p2x, p2y);
        double dx = p2x - p1x;
        double dy = p2y - p1y;
        const double len = std::sqrt(dx * dx + dy * dy);
        double err = len - (radius - slop);
        // Centres that have passed each other along the normal: the
        // correction goes the other way, sized by the error of that side.
        if (dx * nx + dy * ny < 0) {
            dx = -dx;
            dy = -dy;
            err -= radius;
        }
        if (err >= 0) return;
        const double eps = rigid::Config::epsilon;
        if (len < eps) {
            if (a.smass == 0)
                b.posx += 10 * eps;
            else
                a.posx += 10 * eps;
            return;
        }
        const double ux = dx / len;
        const double uy = dy / len;
        const double mx = (p1x + p2x) / 2;
        const double my = (p1y + p2y) / 2;
        const double u1 = (mx - a.posx) * uy - (my - a.posy) * ux;
        const double u2 = (mx - b.posx) * uy - (my - b.posy) * ux;
        const double k = u2 * u2 * b.sinertia + b.smass + a.smass + u1 * u1 * a.sinertia;
        if (k == 0) return;
        const double j = -err * biasCoef / k;
        pushApart(a, b, ux, uy, j, -(u1 * a.iinertia * j), u2 * b.iinertia * j);
        return;
    }

    // A reference face on the body F, points of the other body O.
    RI_Body& f = ptype == 0 ? a : b;
    RI_Body& o = ptype == 0 ? b : a;
    double gx = f.axisy * lnormx - f.axisx * lnormy;
    double gy = f.axisx * lnormx + f.axisy * lnormy;
    const double gp = gx * f.posx + gy * f.posy + lproj;
    const RI_IContact& s1 = *c1;
    double p1x, p1y;
    anchor(o, s1.lr1x, s1.lr1y, p1x, p1y);
    const double e1 = gx * p1x + gy * p1y - gp - radius + slop;
    double p2x = 0;
    double p2y = 0;
    double e2 = 0;
    if (hpc2) {
        const RI_IContact& s2 = *c2;
        anchor(o, s2.lr1x, s2.lr1y, p2x, p2y);
        e2 = gx * p2x + gy * p2y - gp - radius + slop;
    }
    if (e1 >= 0 && e2 >= 0) return;
    if (rev) {
        gx = -gx;
        gy = -gy;
    }

    if (!hpc2) {
        const double u1 = (p1x - a.posx) * gy - (p1y - a.posy) * gx;
        const double u2 = (p1x - b.posx) * gy - (p1y - b.posy) * gx;
        const double k = u1 * u1 * a.sinertia + u2 * u2 * b.sinertia + b.smass + a.smass;
        if (k == 0) return;
        const double j = -e1 * biasCoef / k;
        pushApart(a, b, gx, gy, j, -(u1 * a.iinertia * j), u2 * b.iinertia * j);
        return;
    }

    const double u11 = (p1x - a.posx) * gy - (p1y - a.posy) * gx;
    const double u12 = (p2x - a.posx) * gy - (p2y - a.posy) * gx;
    const double u21 = (p1x - b.posx) * gy - (p1y - b.posy) * gx;
    const double u22 = (p2x - b.posx) * gy - (p2y - b.posy) * gx;
    const double m = a.smass + b.smass;
    const double i1 = a.sinertia;
    const double i2 = b.sinertia;
    const double ka = m + i1 * u11 * u11 + i2 * u21 * u21;
    const double kb = m + i1 * u11 * u12 + i2 * u21 * u22;
    const double kc = m + i1 * u12 * u12 + i2 * u22 * u22;
    kMassa = ka;
    kMassb = kb;
    kMassc = kc;
    const double E1 = biasCoef * e1;
    const double E2 = biasCoef * e2;
    const double det = ka * kc - kb * kb;
    double x1;
    double x2;
    if (std::isnan(det)) {
        x1 = 0;
        x2 = 0;
    } else if (det != 0) {
        x1 = (kb * E2 - kc * E1) / det;
        x2 = (kb * E1 - ka * E2) / det;
    } else {
        x1 = ka == 0 ? 0 : -E1 / ka;
        x2 = kc == 0 ? 0 : -E2 / kc;
    }
    if (x1 < 0 || x2 < 0) {
        x1 = -E1 / ka;
        x2 = 0;
        if (!(x1 >= 0 && E2 + kb * x1 >= 0)) {
            x1 = 0;
            x2 = -E2 / kc;
            if (!(x2 >= 0 && E1 + kb * x2 >= 0)) return;
        }
    }
    pushApart(a, b, gx, gy, x1 + x2, -((u11 * x1 + u12 * x2) * a.iinertia), (u21 * x1 + u22 * x2) * b.iinertia);
}

}  // namespace rigid_impl::dynamics
