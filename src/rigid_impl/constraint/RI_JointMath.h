#pragma once
// The arithmetic every joint shares: arms, point velocities, impulses on a
// body, the softness of a spring joint, the inversion of its 2 x 2 mass and
// the limits on vectors. A joint's solver reads as its constraint with
// these steps named; none of them allocates.

#include <cmath>

#include "../phys/RI_Body.h"

namespace rigid_impl::constraint::joint_math {

constexpr double kPi = 3.141592653589793;

// A local vector turned by the body's current rotation.
inline void arm(const phys::RI_Body& b, double lx, double ly, double& rx, double& ry) noexcept {
    rx = b.axisy * lx - b.axisx * ly;
    ry = b.axisx * lx + b.axisy * ly;
}

inline double cross(double ax, double ay, double bx, double by) noexcept { return ax * by - ay * bx; }

// The velocity of the body's point at arm r, kinematic velocity included.
inline void pointVel(const phys::RI_Body& b, double rx, double ry, double& vx, double& vy) noexcept {
    const double w = b.angvel + b.kinangvel;
    vx = b.velx + b.kinvelx - w * ry;
    vy = b.vely + b.kinvely + w * rx;
}

// An impulse j at arm r on the body, with sign s (+1 for the second body,
// -1 for the first).
inline void impulse(phys::RI_Body& b, double s, double rx, double ry, double jx, double jy) noexcept {
    b.velx += s * b.imass * jx;
    b.vely += s * b.imass * jy;
    b.angvel += s * b.iinertia * cross(rx, ry, jx, jy);
}

// The same as a position impulse: it moves the position and turns the body.
inline void positionImpulse(phys::RI_Body& b, double s, double rx, double ry, double px, double py) noexcept {
    b.posx += s * b.imass * px;
    b.posy += s * b.imass * py;
    b.delta_rot(s * b.iinertia * cross(rx, ry, px, py));
}

// The pivot-like 2 x 2 K of a point on each body (upper triangle a, b, c).
inline void pointMass(const phys::RI_Body& b1, double r1x, double r1y, const phys::RI_Body& b2, double r2x, double r2y,
                      double& a, double& b, double& c) noexcept {
    const double m = b1.smass + b2.smass;
    a = m;
    b = 0;
    c = m;
    // A body's angular terms only when it turns (a NaN counts as turning).
    if (b1.sinertia != 0) {
        a += b1.sinertia * r1y * r1y;
        b -= b1.sinertia * r1x * r1y;
        c += b1.sinertia * r1x * r1x;
    }
    if (b2.sinertia != 0) {
        a += b2.sinertia * r2y * r2y;
        b -= b2.sinertia * r2x * r2y;
        c += b2.sinertia * r2x * r2x;
    }
}

// Inverts the symmetric 2 x 2 K in place. A NaN determinant zeroes it and
// both accumulated components; a zero one keeps the inverted diagonal and
// zeroes each component whose diagonal entry is zero.
inline void invert2(double& a, double& b, double& c, double& jx, double& jy) noexcept {
    const double det = a * c - b * b;
    if (std::isnan(det)) {
        a = b = c = 0;
        jx = jy = 0;
    } else if (det == 0) {
        if (a != 0) {
            a = 1 / a;
        } else {
            jx = 0;
        }
        if (c != 0) {
            c = 1 / c;
        } else {
            jy = 0;
        }
        b = 0;
    } else {
        const double id = 1 / det;
        const double ka = c * id;
        const double kb = -b * id;
        const double kc = a * id;
        a = ka;
        b = kb;
        c = kc;
    }
}

// Solves K p = t for the position pass with the same singular rules, leaving
// any accumulated impulse alone.
inline void solve2(double a, double b, double c, double tx, double ty, double& px, double& py) noexcept {
    const double det = a * c - b * b;
    if (std::isnan(det)) {
        px = py = 0;
    } else if (det == 0) {
        px = a != 0 ? tx / a : 0;
        py = c != 0 ? ty / c : 0;
    } else {
        const double id = 1 / det;
        px = (c * tx - b * ty) * id;
        py = (a * ty - b * tx) * id;
    }
}

// A symmetric 3 x 3 matrix [[a, b, c], [b, d, e], [c, e, f]].
struct Sym3 {
    double a, b, c, d, e, f;
    double cofactor(double& caa, double& cab, double& cac, double& cdd, double& cde, double& cff) const noexcept {
        caa = d * f - e * e;
        cab = e * c - f * b;
        cac = e * b - d * c;
        cdd = a * f - c * c;
        cde = b * c - a * e;
        cff = a * d - b * b;
        return a * caa + b * cab + c * cac;
    }
};

// Inverts m in place: a NaN determinant zeroes it and all three accumulated
// components; a zero one inverts each row by its diagonal entry alone and
// zeroes the component of each zero diagonal entry.
inline void invert3(Sym3& m, double& jx, double& jy, double& jz) noexcept {
    double caa, cab, cac, cdd, cde, cff;
    const double det = m.cofactor(caa, cab, cac, cdd, cde, cff);
    if (std::isnan(det)) {
        m = {0, 0, 0, 0, 0, 0};
        jx = jy = jz = 0;
    } else if (det == 0) {
        auto inv = [](double v, double& j) {
            if (v != 0) return 1 / v;
            j = 0;
            return 0.0;
        };
        m = {inv(m.a, jx), 0, 0, inv(m.d, jy), 0, inv(m.f, jz)};
    } else {
        const double id = 1 / det;
        m = {caa * id, cab * id, cac * id, cdd * id, cde * id, cff * id};
    }
}

// Solves m j = t with the same three cases, resetting nothing.
inline void solve3(const Sym3& m, double tx, double ty, double tz, double& jx, double& jy, double& jz) noexcept {
    double caa, cab, cac, cdd, cde, cff;
    const double det = m.cofactor(caa, cab, cac, cdd, cde, cff);
    if (std::isnan(det)) {
        jx = jy = jz = 0;
    } else if (det == 0) {
        jx = m.a != 0 ? tx / m.a : 0;
        jy = m.d != 0 ? ty / m.d : 0;
        jz = m.f != 0 ? tz / m.f : 0;
    } else {
        const double id = 1 / det;
        jx = (caa * tx + cab * ty + cac * tz) * id;
        jy = (cab * tx + cdd * ty + cde * tz) * id;
        jz = (cac * tx + cde * ty + cff * tz) * id;
    }
}

// The softness of a spring joint of the step: gamma and the factors of its
// mass and bias. omega2g is dt·omega²·g, by which the error is turned into a
// bias.
struct Softness {
    double gamma;
    double ig;
    double biasCoef;
    // A spring of no frequency (or a negative one, or damping that cancels
    // omega·dt) has no finite softness: the joint then applies nothing.
    bool usable() const noexcept { return std::isfinite(gamma) && std::isfinite(ig) && std::isfinite(biasCoef); }
};
inline Softness soften(double frequency, double damping, double dt) noexcept {
    const double omega = 2 * kPi * frequency;
    const double g = 1 / (omega * dt * (2 * damping + omega * dt));
    const double ig = 1 / (1 + g);
    return {g * ig, ig, -(omega * dt * omega * g)};
}

// Scales (x, y) to length `limit` when its squared length is beyond it.
inline void clampLength(double& x, double& y, double limit) noexcept {
    const double ls = x * x + y * y;
    if (ls > limit * limit) {
        const double f = limit / std::sqrt(ls);
        x *= f;
        y *= f;
    }
}

}  // namespace rigid_impl::constraint::joint_math
