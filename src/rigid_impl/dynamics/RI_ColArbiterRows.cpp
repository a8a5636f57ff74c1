// The contact solver's iterations on packed rows: the warm start, one
// velocity iteration and one position iteration, with the copies between a
// row and its arbiter.
//
// Every number goes into the world's determinism: the operations are
// evaluated in the order written here and nowhere else (the arbiter's own
// methods run these rows).
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"

#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"

namespace rigid_impl::dynamics {

using phys::RI_Body;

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

// Clamps an accumulated impulse into [-bound, bound], by tests that guess
// right while the contacts of a resting pile stick: a guessed branch adds
// nothing to the chain of dependent operations that runs from row to row.
struct ClampByTests {
    double operator()(double value, double bound) const {
        if (value > bound) return bound;
        if (value < -bound) return -bound;
        return value;
    }
};

// The same clamp for a lone contact (a rolling or sliding ball), where the
// tests would guess wrong too often: for a bound of at least 0 it is a
// minimum and a maximum, which give what the tests give for every value, a
// NaN included. A negative or NaN bound, where they would not, takes the
// tests; that one branch guesses right, as bounds are not negative.
struct ClampBySelection {
    double operator()(double value, double bound) const {
        if (!(bound >= 0)) return ClampByTests()(value, bound);
        const double below = bound < value ? bound : value;
        return -bound > below ? -bound : below;
    }
};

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

// The block solve of the two normal impulses: both, then each alone, then
// neither; the first that satisfies its conditions is taken. False when none
// does, and the impulses stay as they were.
bool blockSolve(const RI_VelRow& r, double bx, double by, double& x1, double& x2) {
    x1 = -(r.kMassa * bx + r.kMassb * by);
    x2 = -(r.kMassb * bx + r.kMassc * by);
    if (x1 >= 0 && x2 >= 0) return true;
    x1 = -r.p[0].nMass * bx;
    x2 = 0;
    if (x1 >= 0 && r.Kb * x1 + by >= 0) return true;
    x1 = 0;
    x2 = -r.p[1].nMass * by;
    if (x2 >= 0 && r.Kb * x2 + bx >= 0) return true;
    x1 = 0;
    x2 = 0;
    return bx >= 0 && by >= 0;
}

void loadPoint(RI_VelPoint& p, const RI_IContact& s) {
    p.r1x = s.r1x;
    p.r1y = s.r1y;
    p.r2x = s.r2x;
    p.r2y = s.r2y;
    p.nMass = s.nMass;
    p.tMass = s.tMass;
    p.bounce = s.bounce;
    p.friction = s.friction;
    p.jnAcc = s.jnAcc;
    p.jtAcc = s.jtAcc;
}

}  // namespace

void RI_VelRow::load(RI_ColArbiter& arb) noexcept {
    a = arb.b1;
    b = arb.b2;
    arbiter = &arb;
    two = arb.hc2;
    rolling = arb.radius != 0;
    nx = arb.nx;
    ny = arb.ny;
    surfacex = arb.surfacex;
    surfacey = arb.surfacey;
    rMass = arb.rMass;
    rfric = arb.rfric;
    jrAcc = arb.jrAcc;
    RI_VelPoint& p1 = p[0];
    loadPoint(p1, *arb.c1);
    p1.kx = arb.k1x;
    p1.ky = arb.k1y;
    p1.rna = arb.rn1a;
    p1.rta = arb.rt1a;
    p1.rnb = arb.rn1b;
    p1.rtb = arb.rt1b;
    if (!two) return;
    Ka = arb.Ka;
    Kb = arb.Kb;
    Kc = arb.Kc;
    kMassa = arb.kMassa;
    kMassb = arb.kMassb;
    kMassc = arb.kMassc;
    RI_VelPoint& p2 = p[1];
    loadPoint(p2, *arb.c2);
    p2.kx = arb.k2x;
    p2.ky = arb.k2y;
    p2.rna = arb.rn2a;
    p2.rta = arb.rt2a;
    p2.rnb = arb.rn2b;
    p2.rtb = arb.rt2b;
}

void RI_VelRow::store() const noexcept {
    arbiter->jrAcc = jrAcc;
    arbiter->c1->jnAcc = p[0].jnAcc;
    arbiter->c1->jtAcc = p[0].jtAcc;
    if (!two) return;
    arbiter->c2->jnAcc = p[1].jnAcc;
    arbiter->c2->jtAcc = p[1].jtAcc;
}

RI_VelRow::Motion::Motion(const RI_Body& body) noexcept
    : velx(body.velx), vely(body.vely), angvel(body.angvel), imass(body.imass), iinertia(body.iinertia) {}

void RI_VelRow::Motion::store(RI_Body& body) const noexcept {
    body.velx = velx;
    body.vely = vely;
    body.angvel = angvel;
}

void RI_VelRow::warmStart() noexcept {
    Motion A(*a);
    Motion B(*b);
    auto apply = [&](const RI_VelPoint& s) {
        const double jx = nx * s.jnAcc - ny * s.jtAcc;
        const double jy = ny * s.jnAcc + nx * s.jtAcc;
        A.velx -= jx * A.imass;
        A.vely -= jy * A.imass;
        A.angvel -= (s.r1x * jy - s.r1y * jx) * A.iinertia;
        B.velx += jx * B.imass;
        B.vely += jy * B.imass;
        B.angvel += (s.r2x * jy - s.r2y * jx) * B.iinertia;
    };
    apply(p[0]);
    if (two) apply(p[1]);
    B.angvel += jrAcc * B.iinertia;
    A.angvel -= jrAcc * A.iinertia;
    A.store(*a);
    B.store(*b);
}

// The bodies' motion and the row's numbers are held in locals while the
// iteration runs: the compiler need not assume that a write to one body
// changes the other or the row.
void RI_VelRow::applyImpulse() noexcept {
    Motion A(*a);
    Motion B(*b);
    const double nx = this->nx;
    const double ny = this->ny;
    const double surfacex = this->surfacex;
    const double surfacey = this->surfacey;
    // Friction at one contact, with its kinematic term and tangent arms.
    auto friction = [&](RI_VelPoint& s, auto clampTo) {
        const double dvx = (s.kx + B.velx - B.angvel * s.r2y) - (A.velx - A.angvel * s.r1y);
        const double dvy = (s.ky + B.vely + B.angvel * s.r2x) - (A.vely + A.angvel * s.r1x);
        const double j = (dvy * nx - dvx * ny + surfacex) * s.tMass;
        const double old = s.jtAcc;
        const double now = clampTo(old - j, s.friction * s.jnAcc);
        s.jtAcc = now;
        const double d = now - old;
        const double jx = -ny * d;
        const double jy = nx * d;
        B.velx += jx * B.imass;
        B.vely += jy * B.imass;
        A.velx -= jx * A.imass;
        A.vely -= jy * A.imass;
        B.angvel += s.rtb * d * B.iinertia;
        A.angvel -= s.rta * d * A.iinertia;
    };
    // The normal relative velocity at one contact.
    auto normalSpeed = [&](const RI_VelPoint& s) {
        const double dvx = (s.kx + B.velx - B.angvel * s.r2y) - (A.velx - A.angvel * s.r1y);
        const double dvy = (s.ky + B.vely + B.angvel * s.r2x) - (A.vely + A.angvel * s.r1x);
        return dvx * nx + dvy * ny;
    };

    RI_VelPoint& s1 = p[0];
    if (two) {
        RI_VelPoint& s2 = p[1];
        friction(s1, ClampByTests());
        friction(s2, ClampByTests());
        const double A1 = s1.jnAcc;
        const double A2 = s2.jnAcc;
        const double bx = normalSpeed(s1) + surfacey + s1.bounce - (Ka * A1 + Kb * A2);
        const double by = normalSpeed(s2) + surfacey + s2.bounce - (Kb * A1 + Kc * A2);
        double x1;
        double x2;
        // No rolling friction when two contacts are solved.
        if (blockSolve(*this, bx, by, x1, x2)) {
            s1.jnAcc = x1;
            s2.jnAcc = x2;
            const double d1 = x1 - A1;
            const double d2 = x2 - A2;
            const double jx = nx * (d1 + d2);
            const double jy = ny * (d1 + d2);
            B.velx += jx * B.imass;
            B.vely += jy * B.imass;
            A.velx -= jx * A.imass;
            A.vely -= jy * A.imass;
            B.angvel += (s1.rnb * d1 + s2.rnb * d2) * B.iinertia;
            A.angvel -= (s1.rna * d1 + s2.rna * d2) * A.iinertia;
        }
    } else {
        friction(s1, ClampBySelection());
        if (rolling) {
            const double j = (B.angvel - A.angvel) * rMass;
            const double old = jrAcc;
            const double now = ClampBySelection()(old - j, rfric * s1.jnAcc);
            jrAcc = now;
            const double d = now - old;
            B.angvel += d * B.iinertia;
            A.angvel -= d * A.iinertia;
        }
        const double j = (normalSpeed(s1) + s1.bounce + surfacey) * s1.nMass;
        const double old = s1.jnAcc;
        double now = old - j;
        if (now < 0) now = 0;
        s1.jnAcc = now;
        const double d = now - old;
        const double jx = nx * d;
        const double jy = ny * d;
        B.velx += jx * B.imass;
        B.vely += jy * B.imass;
        A.velx -= jx * A.imass;
        A.vely -= jy * A.imass;
        B.angvel += s1.rnb * d * B.iinertia;
        A.angvel -= s1.rna * d * A.iinertia;
    }
    A.store(*a);
    B.store(*b);
}

void RI_PosRow::load(RI_ColArbiter& arb) noexcept {
    a = arb.b1;
    b = arb.b2;
    arbiter = &arb;
    ptype = arb.ptype;
    rev = arb.rev;
    two = arb.hpc2;
    nx = arb.nx;
    ny = arb.ny;
    lnormx = arb.lnormx;
    lnormy = arb.lnormy;
    lproj = arb.lproj;
    radius = arb.radius;
    biasCoef = arb.biasCoef;
    const RI_IContact& s1 = *arb.c1;
    lr1x = s1.lr1x;
    lr1y = s1.lr1y;
    lr2x = s1.lr2x;
    lr2y = s1.lr2y;
    kMassa = arb.kMassa;
    kMassb = arb.kMassb;
    kMassc = arb.kMassc;
    if (!two) return;
    const RI_IContact& s2 = *arb.c2;
    lr1x2 = s2.lr1x;
    lr1y2 = s2.lr1y;
}

void RI_PosRow::store() const noexcept {
    arbiter->kMassa = kMassa;
    arbiter->kMassb = kMassb;
    arbiter->kMassc = kMassc;
}

void RI_PosRow::applyImpulse() noexcept {
    RI_Body& A = *a;
    RI_Body& B = *b;
    const double slop = rigid::Config::collisionSlop;
    if (ptype == 2) {
        // Point against point: only the first contact.
        double p1x, p1y, p2x, p2y;
        anchor(A, lr1x, lr1y, p1x, p1y);
        anchor(B, lr2x, lr2y, p2x, p2y);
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
            if (A.smass == 0)
                B.posx += 10 * eps;
            else
                A.posx += 10 * eps;
            return;
        }
        const double ux = dx / len;
        const double uy = dy / len;
        const double mx = (p1x + p2x) / 2;
        const double my = (p1y + p2y) / 2;
        const double u1 = (mx - A.posx) * uy - (my - A.posy) * ux;
        const double u2 = (mx - B.posx) * uy - (my - B.posy) * ux;
        const double k = u2 * u2 * B.sinertia + B.smass + A.smass + u1 * u1 * A.sinertia;
        if (k == 0) return;
        const double j = -err * biasCoef / k;
        pushApart(A, B, ux, uy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j);
        return;
    }

    // A reference face on the body F, points of the other body O.
    RI_Body& f = ptype == 0 ? A : B;
    RI_Body& o = ptype == 0 ? B : A;
    double gx = f.axisy * lnormx - f.axisx * lnormy;
    double gy = f.axisx * lnormx + f.axisy * lnormy;
    const double gp = gx * f.posx + gy * f.posy + lproj;
    double p1x, p1y;
    anchor(o, lr1x, lr1y, p1x, p1y);
    const double e1 = gx * p1x + gy * p1y - gp - radius + slop;
    double p2x = 0;
    double p2y = 0;
    double e2 = 0;
    if (two) {
        anchor(o, lr1x2, lr1y2, p2x, p2y);
        e2 = gx * p2x + gy * p2y - gp - radius + slop;
    }
    if (e1 >= 0 && e2 >= 0) return;
    if (rev) {
        gx = -gx;
        gy = -gy;
    }

    if (!two) {
        const double u1 = (p1x - A.posx) * gy - (p1y - A.posy) * gx;
        const double u2 = (p1x - B.posx) * gy - (p1y - B.posy) * gx;
        const double k = u1 * u1 * A.sinertia + u2 * u2 * B.sinertia + B.smass + A.smass;
        if (k == 0) return;
        const double j = -e1 * biasCoef / k;
        pushApart(A, B, gx, gy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j);
        return;
    }

    const double u11 = (p1x - A.posx) * gy - (p1y - A.posy) * gx;
    const double u12 = (p2x - A.posx) * gy - (p2y - A.posy) * gx;
    const double u21 = (p1x - B.posx) * gy - (p1y - B.posy) * gx;
    const double u22 = (p2x - B.posx) * gy - (p2y - B.posy) * gx;
    const auto [ka, kb, kc] = RI_BlockMass::of(A.smass + B.smass, A.sinertia, B.sinertia, u11, u12, u21, u22);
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
    pushApart(A, B, gx, gy, x1 + x2, -((u11 * x1 + u12 * x2) * A.iinertia), (u21 * x1 + u22 * x2) * B.iinertia);
}

}  // namespace rigid_impl::dynamics
