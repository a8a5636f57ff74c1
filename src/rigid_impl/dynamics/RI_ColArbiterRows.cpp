// The contact solver's iterations on packed rows: the warm start, one
// velocity iteration and one position iteration, with the copies between a
// row and its arbiter.
//
// Every number goes into the world's determinism: the operations are
// evaluated in the order written here and nowhere else (the arbiter's own
// methods run these rows). Each formula is written once, for a double (one
// row) and for util::RI_Lanes (two rows, one per lane), whose operations
// round as those of a double do.
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Lanes.h"

namespace rigid_impl::dynamics {

using phys::RI_Body;

// (A named namespace: unity batches put other sources' helpers beside
// these, and the rows' lambdas hold its types.)
namespace rows {

using namespace util::lanes;

// One number of each row, or of each row's body, in its lane.
template <class V, int N, class T, class Field>
inline V gatherLanes(T* const (&from)[N], Field field) {
    if constexpr (N == 1)
        return field(*from[0]);
    else
        return V{field(*from[0]), field(*from[1])};
}

// Turns each lane's body by its delta and, for a small turn, brings the sine
// and cosine of its rotation up to date to second order; gives the lanes of
// a large turn (bit 0 the first), whose axes the caller then sets exactly
// (exactAxes; the second-order ones written here are dropped).
template <class V, int N>
inline int turn(RI_Body* const (&o)[N], V delta) {
    const V rot = gatherLanes<V>(o, [](const RI_Body& x) { return x.rot; }) + delta;
    const V d2 = delta * delta;
    const V c = 1.0 - d2 / 2.0;
    const V f = 1.0 - d2 * d2 / 8.0;
    const V axisx = gatherLanes<V>(o, [](const RI_Body& x) { return x.axisx; });
    const V axisy = gatherLanes<V>(o, [](const RI_Body& x) { return x.axisy; });
    const V ax = f * (axisx * c + axisy * delta);
    const V ay = f * (axisy * c - axisx * delta);
    for (int k = 0; k < N; ++k) {
        o[k]->rot = laneAt(rot, k);
        o[k]->axisx = laneAt(ax, k);
        o[k]->axisy = laneAt(ay, k);
    }
    return laneBits(greater(d2, V{} + 0.0001));
}

// Sets the axes of the bodies that made a large turn to the sine and cosine
// of their rotations.
void exactAxes(RI_Body& a, bool largeA, RI_Body& b, bool largeB) {
    if (largeA) {
        a.axisx = std::sin(a.rot);
        a.axisy = std::cos(a.rot);
    }
    if (largeB) {
        b.axisx = std::sin(b.rot);
        b.axisy = std::cos(b.rot);
    }
}

// Moves the bodies of N rows apart, one row in each lane, along the lane's
// (ux, uy): each row's first body back by `lin` and turned by `turnA`, its
// second forward by `lin` and turned by `turnB`. The rows' bodies bear the
// stamps `clock`, `clock + 1`, ... in row order, and the clock moves past
// them. The rows share no body, so each lane's numbers are those of its row
// pushed alone. (A body's exact axis after a large turn reads only its own
// rotation, so it may wait until every body has moved.)
template <class V, int N>
inline void pushApart(RI_Body* const (&a)[N], RI_Body* const (&b)[N], V ux, V uy, V lin, V turnA, V turnB,
                      uint64_t& clock) {
    for (int k = 0; k < N; ++k) {
        a[k]->movedAt = clock;
        b[k]->movedAt = clock;
        ++clock;
    }
    const V jx = ux * lin;
    const V jy = uy * lin;
    const V ima = gatherLanes<V>(a, [](const RI_Body& x) { return x.imass; });
    const V imb = gatherLanes<V>(b, [](const RI_Body& x) { return x.imass; });
    const V ax = gatherLanes<V>(a, [](const RI_Body& x) { return x.posx; }) - jx * ima;
    const V ay = gatherLanes<V>(a, [](const RI_Body& x) { return x.posy; }) - jy * ima;
    const V bx = gatherLanes<V>(b, [](const RI_Body& x) { return x.posx; }) + jx * imb;
    const V by = gatherLanes<V>(b, [](const RI_Body& x) { return x.posy; }) + jy * imb;
    for (int k = 0; k < N; ++k) {
        a[k]->posx = laneAt(ax, k);
        a[k]->posy = laneAt(ay, k);
        b[k]->posx = laneAt(bx, k);
        b[k]->posy = laneAt(by, k);
    }
    const int largeA = turn(a, turnA);
    const int largeB = turn(b, turnB);
    if (largeA | largeB)
        for (int k = 0; k < N; ++k) exactAxes(*a[k], largeA >> k & 1, *b[k], largeB >> k & 1);
}

// The same for one row's two bodies.
inline void pushApart(RI_Body& a, RI_Body& b, double ux, double uy, double lin, double turnA, double turnB,
                      uint64_t& clock) {
    RI_Body* const first[1] = {&a};
    RI_Body* const second[1] = {&b};
    pushApart<double, 1>(first, second, ux, uy, lin, turnA, turnB, clock);
}

// The world point of a body's local anchor (lx, ly).
void anchor(const RI_Body& body, double lx, double ly, double& px, double& py) {
    px = body.posx + (body.axisy * lx - body.axisx * ly);
    py = body.posy + (body.axisx * lx + body.axisy * ly);
}

// Clamps an accumulated impulse into [-bound, bound] by selection, which
// gives what the tests give for every value and bound, a NaN included.
template <class V>
V clampBySelection(V value, V bound) {
    const V below = -bound;
    return pick(greater(value, bound), bound, pick(less(value, below), below, value));
}

// The same clamp where most values lie within their bounds: those pass
// without the selections. A value lies outside [-bound, bound] exactly when
// its magnitude exceeds `bound`, whatever the signs, and for a NaN value or
// bound neither holds.
template <class V>
V clampBlock(V value, V bound) {
    if (!any(greater(magnitude(value), bound))) return value;
    return clampBySelection(value, bound);
}

// The same clamp as a minimum and a maximum where every bound is at least 0
// (a NaN value included, they give what the selections give), for rolling
// friction, which mostly lies at one of its bounds and not always the same
// one, so that a branch on the lanes within their bounds would guess wrong.
double clampTo(double value, double bound) {
    if (!(bound >= 0)) return clampBySelection(value, bound);
    return util::greaterOf(-bound, util::lesserOf(bound, value));
}

util::RI_Lanes clampTo(util::RI_Lanes value, util::RI_Lanes bound) {
    if (!every(atLeast(bound, util::RI_Lanes{}))) return clampBySelection(value, bound);
    return util::greaterOf(-bound, util::lesserOf(bound, value));
}

// `value` raised to 0 where it is below 0 (a NaN and -0 kept).
template <class V>
V notBelowZero(V value) {
    return util::greaterOf(V{}, value);
}

}  // namespace rows

// (A named namespace: the rows' lambdas hold this type.)
namespace rows {

// A body's velocities, one body per lane, copied in and out around one pass
// over a row. (The bodies' inverse masses and inertias are the row's.)
template <class V>
struct Motion {
    V velx;
    V vely;
    V angvel;
};

template <class V, int N>
Motion<V> motionOf(RI_Body* const (&o)[N]) {
    if constexpr (N == 1) {
        return {o[0]->velx, o[0]->vely, o[0]->angvel};
    } else {
        return {V{o[0]->velx, o[1]->velx}, V{o[0]->vely, o[1]->vely}, V{o[0]->angvel, o[1]->angvel}};
    }
}

template <class V, int N>
void storeMotion(const Motion<V>& m, RI_Body* const (&o)[N]) {
    for (int lane = 0; lane < N; ++lane) {
        o[lane]->velx = laneAt(m.velx, lane);
        o[lane]->vely = laneAt(m.vely, lane);
        o[lane]->angvel = laneAt(m.angvel, lane);
    }
}

}  // namespace rows

using rows::Motion;
using rows::motionOf;
using rows::storeMotion;

namespace {

// The fields of a velocity row's first point (Second false) or second, each
// with where an arbiter keeps it: its own per-point terms and the solver
// terms in the point's contact.
template <bool Second, class V, class Set>
void fillPoint(RI_VelPointOf<V>& p, Set set) {
    using A = const RI_ColArbiter&;
    auto point = [](A a) -> const RI_IContact& { return Second ? *a.c2 : *a.c1; };
    set(p.kx, [](A a) { return Second ? a.k2x : a.k1x; });
    set(p.ky, [](A a) { return Second ? a.k2y : a.k1y; });
    set(p.rna, [](A a) { return Second ? a.rn2a : a.rn1a; });
    set(p.rta, [](A a) { return Second ? a.rt2a : a.rt1a; });
    set(p.rnb, [](A a) { return Second ? a.rn2b : a.rn1b; });
    set(p.rtb, [](A a) { return Second ? a.rt2b : a.rt1b; });
    set(p.r1x, [point](A a) { return point(a).r1x; });
    set(p.r1y, [point](A a) { return point(a).r1y; });
    set(p.r2x, [point](A a) { return point(a).r2x; });
    set(p.r2y, [point](A a) { return point(a).r2y; });
    set(p.nMass, [point](A a) { return point(a).nMass; });
    set(p.tMass, [point](A a) { return point(a).tMass; });
    set(p.bounce, [point](A a) { return point(a).bounce; });
    set(p.friction, [point](A a) { return point(a).friction; });
    set(p.jnAcc, [point](A a) { return point(a).jnAcc; });
    set(p.jtAcc, [point](A a) { return point(a).jtAcc; });
}

}  // namespace

template <class V>
template <class Set>
void RI_VelRowOf<V>::fill(const RI_ColArbiter& arb, Set set) noexcept {
    two = arb.hc2;
    rolling = arb.radius != 0;
    set(nx, [](const RI_ColArbiter& a) { return a.nx; });
    set(ny, [](const RI_ColArbiter& a) { return a.ny; });
    set(surfacex, [](const RI_ColArbiter& a) { return a.surfacex; });
    set(surfacey, [](const RI_ColArbiter& a) { return a.surfacey; });
    if (two) {
        set(Ka, [](const RI_ColArbiter& a) { return a.Ka; });
        set(Kb, [](const RI_ColArbiter& a) { return a.Kb; });
    } else {
        set(rMass, [](const RI_ColArbiter& a) { return a.rMass; });
        set(rfric, [](const RI_ColArbiter& a) { return a.rfric; });
    }
    set(jrAcc, [](const RI_ColArbiter& a) { return a.jrAcc; });
    fillPoint<false>(p1, set);
    set(imassA, [](const RI_ColArbiter& a) { return a.b1->imass; });
    set(iinertiaA, [](const RI_ColArbiter& a) { return a.b1->iinertia; });
    set(imassB, [](const RI_ColArbiter& a) { return a.b2->imass; });
    set(iinertiaB, [](const RI_ColArbiter& a) { return a.b2->iinertia; });
    if (!two) return;
    set(Kc, [](const RI_ColArbiter& a) { return a.Kc; });
    set(kMassa, [](const RI_ColArbiter& a) { return a.kMassa; });
    set(kMassb, [](const RI_ColArbiter& a) { return a.kMassb; });
    set(kMassc, [](const RI_ColArbiter& a) { return a.kMassc; });
    fillPoint<true>(p2, set);
}

template <class V>
void RI_VelRowOf<V>::load(RI_ColArbiter& arb, int lane) noexcept {
    a[lane] = arb.b1;
    b[lane] = arb.b2;
    arbiter[lane] = &arb;
    fill(arb, [&arb, lane](V& field, auto get) { lanePut(field, lane, get(arb)); });
}

template <class V>
void RI_VelRowOf<V>::open(RI_ColArbiter& arb) noexcept {
    a[0] = arb.b1;
    b[0] = arb.b2;
    arbiter[0] = &arb;
    two = arb.hc2;
    rolling = arb.radius != 0;
}

template <class V>
void RI_VelRowOf<V>::load(RI_ColArbiter& first, RI_ColArbiter& second) noexcept {
    if constexpr (lanes == 1) {
        assert(&first == &second && "a row of one lane holds one arbiter");
        load(first);
    } else {
        a[0] = first.b1;
        b[0] = first.b2;
        arbiter[0] = &first;
        a[1] = second.b1;
        b[1] = second.b2;
        arbiter[1] = &second;
        fill(first, [&first, &second](V& field, auto get) { field = V{get(first), get(second)}; });
    }
}

template <class V>
bool RI_VelRowOf<V>::pairs(const RI_ColArbiter& arb) const noexcept {
    const RI_Body* p = arb.b1;
    const RI_Body* q = arb.b2;
    return arb.hc2 == two && (arb.radius != 0) == rolling && p != a[0] && p != b[0] && q != a[0] && q != b[0];
}

template <class V>
void RI_VelRowOf<V>::store() const noexcept {
    for (int lane = 0; lane < lanes; ++lane) {
        RI_ColArbiter& arb = *arbiter[lane];
        if (rolling) arb.jrAcc = laneAt(jrAcc, lane);
        arb.c1->jnAcc = laneAt(p1.jnAcc, lane);
        arb.c1->jtAcc = laneAt(p1.jtAcc, lane);
        if (!two) continue;
        arb.c2->jnAcc = laneAt(p2.jnAcc, lane);
        arb.c2->jtAcc = laneAt(p2.jtAcc, lane);
    }
}

template <class V>
void RI_VelRowOf<V>::warmStart() noexcept {
    Motion<V> A = motionOf<V>(a);
    Motion<V> B = motionOf<V>(b);
    auto apply = [&](const RI_VelPointOf<V>& s) {
        const V jx = nx * s.jnAcc - ny * s.jtAcc;
        const V jy = ny * s.jnAcc + nx * s.jtAcc;
        A.velx -= jx * imassA;
        A.vely -= jy * imassA;
        A.angvel -= (s.r1x * jy - s.r1y * jx) * iinertiaA;
        B.velx += jx * imassB;
        B.vely += jy * imassB;
        B.angvel += (s.r2x * jy - s.r2y * jx) * iinertiaB;
    };
    apply(p1);
    if (two) apply(p2);
    B.angvel += jrAcc * iinertiaB;
    A.angvel -= jrAcc * iinertiaA;
    storeMotion(A, a);
    storeMotion(B, b);
}

// The bodies' motion is held in locals while the iteration runs: the
// compiler need not assume that a write to one body changes the other or the
// row. The choices within an iteration (the clamps, the block solve's cases)
// are selections, so that each lane takes its own; only the common cases,
// friction within its bounds, a lone contact's normal impulse that stays
// positive and a block's two normal impulses in every lane, are branches: a
// row takes the same case from one iteration to the next.
template <class V>
template <bool Two>
void RI_VelRowOf<V>::iterate() noexcept {
    using namespace rows;
    Motion<V> A = motionOf<V>(a);
    Motion<V> B = motionOf<V>(b);
    const V zero{};
    // The relative velocity at one contact, with its kinematic term.
    struct Relative {
        V x;
        V y;
    };
    auto relative = [&](const RI_VelPointOf<V>& s) {
        return Relative{(s.kx + B.velx - B.angvel * s.r2y) - (A.velx - A.angvel * s.r1y),
                        (s.ky + B.vely + B.angvel * s.r2x) - (A.vely + A.angvel * s.r1x)};
    };
    // Friction at one contact, along the tangent (-ny, nx).
    auto friction = [&](RI_VelPointOf<V>& s) {
        const Relative dv = relative(s);
        const V j = (dv.y * nx - dv.x * ny + surfacex) * s.tMass;
        const V old = s.jtAcc;
        const V bound = s.friction * s.jnAcc;
        const V now = clampBlock(old - j, bound);
        s.jtAcc = now;
        const V d = now - old;
        const V jx = -ny * d;
        const V jy = nx * d;
        B.velx += jx * imassB;
        B.vely += jy * imassB;
        A.velx -= jx * imassA;
        A.vely -= jy * imassA;
        B.angvel += s.rtb * d * iinertiaB;
        A.angvel -= s.rta * d * iinertiaA;
    };
    // The normal relative velocity at one contact.
    auto normalSpeed = [&](const RI_VelPointOf<V>& s) {
        const Relative dv = relative(s);
        return dv.x * nx + dv.y * ny;
    };

    if constexpr (Two) {
        friction(p1);
        friction(p2);
        const V A1 = p1.jnAcc;
        const V A2 = p2.jnAcc;
        const V bx = normalSpeed(p1) + surfacey + p1.bounce - (Ka * A1 + Kb * A2);
        const V by = normalSpeed(p2) + surfacey + p2.bounce - (Kb * A1 + Kc * A2);
        // The block solve of the two normal impulses: both, then each alone,
        // then neither; the first that satisfies its conditions is taken.
        // When none does, the impulses and the bodies stay as they were.
        // (No rolling friction when two contacts are solved.)
        const V both1 = -(kMassa * bx + kMassb * by);
        const V both2 = -(kMassb * bx + kMassc * by);
        const auto takeBoth = both(atLeast(both1, zero), atLeast(both2, zero));
        // The bodies' motion after the changes (d1, d2) of the two normal
        // impulses, each new number passed through `keep` with the old.
        auto push = [&](V d1, V d2, auto keep) {
            const V jx = nx * (d1 + d2);
            const V jy = ny * (d1 + d2);
            B.velx = keep(B.velx + jx * imassB, B.velx);
            B.vely = keep(B.vely + jy * imassB, B.vely);
            A.velx = keep(A.velx - jx * imassA, A.velx);
            A.vely = keep(A.vely - jy * imassA, A.vely);
            B.angvel = keep(B.angvel + (p1.rnb * d1 + p2.rnb * d2) * iinertiaB, B.angvel);
            A.angvel = keep(A.angvel - (p1.rna * d1 + p2.rna * d2) * iinertiaA, A.angvel);
        };
        if (every(takeBoth)) {
            // Every lane takes both (nearly every row of a resting pile):
            // what the selections below give then, without waiting for them.
            p1.jnAcc = both1;
            p2.jnAcc = both2;
            push(both1 - A1, both2 - A2, [](V now, V) { return now; });
        } else {
            const V first = -p1.nMass * bx;
            const auto takeFirst = both(atLeast(first, zero), atLeast(Kb * first + by, zero));
            const V second = -p2.nMass * by;
            const auto takeSecond = both(atLeast(second, zero), atLeast(Kb * second + bx, zero));
            const auto takeNone = both(atLeast(bx, zero), atLeast(by, zero));
            const auto taken = either(either(takeBoth, takeFirst), either(takeSecond, takeNone));
            const V x1 = pick(takeBoth, both1, pick(takeFirst, first, zero));
            const V x2 = pick(takeBoth, both2, pick(takeFirst, zero, pick(takeSecond, second, zero)));
            p1.jnAcc = pick(taken, x1, A1);
            p2.jnAcc = pick(taken, x2, A2);
            push(x1 - A1, x2 - A2, [taken](V now, V was) { return pick(taken, now, was); });
        }
    } else {
        friction(p1);
        if (rolling) {
            const V j = (B.angvel - A.angvel) * rMass;
            const V old = jrAcc;
            const V now = clampTo(old - j, rfric * p1.jnAcc);
            jrAcc = now;
            const V d = now - old;
            B.angvel += d * iinertiaB;
            A.angvel -= d * iinertiaA;
        }
        const V j = (normalSpeed(p1) + p1.bounce + surfacey) * p1.nMass;
        const V old = p1.jnAcc;
        const V drop = old - j;
        const V now = any(less(drop, zero)) ? notBelowZero(drop) : drop;
        p1.jnAcc = now;
        const V d = now - old;
        const V jx = nx * d;
        const V jy = ny * d;
        B.velx += jx * imassB;
        B.vely += jy * imassB;
        A.velx -= jx * imassA;
        A.vely -= jy * imassA;
        B.angvel += p1.rnb * d * iinertiaB;
        A.angvel -= p1.rna * d * iinertiaA;
    }
    storeMotion(A, a);
    storeMotion(B, b);
}

template struct RI_VelRowOf<double>;
template struct RI_VelRowOf<RI_Lanes>;
template void RI_VelRowOf<double>::iterate<false>() noexcept;
template void RI_VelRowOf<double>::iterate<true>() noexcept;
template void RI_VelRowOf<RI_Lanes>::iterate<false>() noexcept;
template void RI_VelRowOf<RI_Lanes>::iterate<true>() noexcept;
void RI_PosRow::load(RI_ColArbiter& arb) noexcept {
    idleAt = 0;
    pairsNext = false;
    a = arb.b1;
    b = arb.b2;
    ptype = static_cast<int8_t>(arb.ptype);
    reversed = arb.rev;
    two = arb.hpc2;
    lproj = arb.lproj;
    radius = arb.radius;
    biasCoef = arb.biasCoef;
    const RI_IContact& s1 = *arb.c1;
    lr1x = s1.lr1x;
    lr1y = s1.lr1y;
    kMassa = arb.kMassa;
    kMassb = arb.kMassb;
    kMassc = arb.kMassc;
    if (ptype == 2) {
        nx = arb.nx;
        ny = arb.ny;
        l2x = s1.lr2x;
        l2y = s1.lr2y;
        return;
    }
    nx = arb.lnormx;
    ny = arb.lnormy;
    if (!two) return;
    const RI_IContact& s2 = *arb.c2;
    l2x = s2.lr1x;
    l2y = s2.lr1y;
}

void RI_PosRow::store(RI_ColArbiter& arb) const noexcept {
    if (!two || ptype == 2) return;
    arb.kMassa = kMassa;
    arb.kMassb = kMassb;
    arb.kMassc = kMassc;
}

namespace rows {

// The bodies of rows with a reference face: each row's first and second
// body, the body of its face and the body of its points.
template <int N>
struct FaceBodies {
    RI_Body* a[N];
    RI_Body* b[N];
    const RI_Body* f[N];
    const RI_Body* o[N];
};

template <int N>
inline FaceBodies<N> faceBodiesOf(RI_PosRow* const (&row)[N]) {
    FaceBodies<N> bodies;
    for (int k = 0; k < N; ++k) {
        bodies.a[k] = row[k]->a;
        bodies.b[k] = row[k]->b;
        bodies.f[k] = row[k]->ptype == 0 ? bodies.a[k] : bodies.b[k];
        bodies.o[k] = row[k]->ptype == 0 ? bodies.b[k] : bodies.a[k];
    }
    return bodies;
}

// The face's normal in the world (from the face's body, not yet turned for
// a reversed row), the two points in the world and each point's distance
// beyond the face less the slop (its error: negative for a point too deep).
template <class V>
struct FaceErrors {
    V gx, gy;
    V p1x, p1y, p2x, p2y;
    V e1, e2;
};

template <class V, int N>
inline FaceErrors<V> faceErrorsOf(RI_PosRow* const (&row)[N], const FaceBodies<N>& bodies) {
    const V slop = V{} + rigid::Config::collisionSlop;
    const auto& f = bodies.f;
    const auto& o = bodies.o;
    FaceErrors<V> e;
    const V fax = gatherLanes<V>(f, [](const RI_Body& x) { return x.axisx; });
    const V fay = gatherLanes<V>(f, [](const RI_Body& x) { return x.axisy; });
    const V lnormx = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.nx; });
    const V lnormy = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.ny; });
    e.gx = fay * lnormx - fax * lnormy;
    e.gy = fax * lnormx + fay * lnormy;
    const V gp = e.gx * gatherLanes<V>(f, [](const RI_Body& x) { return x.posx; }) +
                 e.gy * gatherLanes<V>(f, [](const RI_Body& x) { return x.posy; }) +
                 gatherLanes<V>(row, [](const RI_PosRow& r) { return r.lproj; });
    const V oax = gatherLanes<V>(o, [](const RI_Body& x) { return x.axisx; });
    const V oay = gatherLanes<V>(o, [](const RI_Body& x) { return x.axisy; });
    const V opx = gatherLanes<V>(o, [](const RI_Body& x) { return x.posx; });
    const V opy = gatherLanes<V>(o, [](const RI_Body& x) { return x.posy; });
    const V radius = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.radius; });
    const V l1x = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.lr1x; });
    const V l1y = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.lr1y; });
    e.p1x = opx + (oay * l1x - oax * l1y);
    e.p1y = opy + (oax * l1x + oay * l1y);
    e.e1 = e.gx * e.p1x + e.gy * e.p1y - gp - radius + slop;
    const V l2x = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.l2x; });
    const V l2y = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.l2y; });
    e.p2x = opx + (oay * l2x - oax * l2y);
    e.p2y = opy + (oax * l2x + oay * l2y);
    e.e2 = e.gx * e.p2x + e.gy * e.p2y - gp - radius + slop;
    return e;
}

// The two points' lever arms about each body across the normal (gx, gy),
// from the first body toward the second (`u11`: the first point about the
// first body), and the block of their effective masses along the normal
// (`ka`, `kb`, `kc`), which the rows keep.
template <class V>
struct FaceBlock {
    V u11, u12, u21, u22;
    V ka, kb, kc;
};

template <class V, int N>
inline FaceBlock<V> faceBlockOf(const FaceBodies<N>& bodies, const FaceErrors<V>& e, V gx, V gy) {
    const auto& a = bodies.a;
    const auto& b = bodies.b;
    FaceBlock<V> k;
    const V apx = gatherLanes<V>(a, [](const RI_Body& x) { return x.posx; });
    const V apy = gatherLanes<V>(a, [](const RI_Body& x) { return x.posy; });
    const V bpx = gatherLanes<V>(b, [](const RI_Body& x) { return x.posx; });
    const V bpy = gatherLanes<V>(b, [](const RI_Body& x) { return x.posy; });
    k.u11 = (e.p1x - apx) * gy - (e.p1y - apy) * gx;
    k.u12 = (e.p2x - apx) * gy - (e.p2y - apy) * gx;
    k.u21 = (e.p1x - bpx) * gy - (e.p1y - bpy) * gx;
    k.u22 = (e.p2x - bpx) * gy - (e.p2y - bpy) * gx;
    const auto [ka, kb, kc] = RI_BlockMassOf<V>::of(gatherLanes<V>(a, [](const RI_Body& x) { return x.smass; }) +
                                                        gatherLanes<V>(b, [](const RI_Body& x) { return x.smass; }),
                                                    gatherLanes<V>(a, [](const RI_Body& x) { return x.sinertia; }),
                                                    gatherLanes<V>(b, [](const RI_Body& x) { return x.sinertia; }),
                                                    k.u11, k.u12, k.u21, k.u22);
    k.ka = ka;
    k.kb = kb;
    k.kc = kc;
    return k;
}

// The impulses of the two points (`x1`, `x2`) that correct the errors of
// the block `k` scaled by the bias (`E1`, `E2`), and the lanes that push
// at all.
template <class V>
struct FaceImpulses {
    V x1, x2;
    int pushLanes;
};

template <class V, int N>
inline FaceImpulses<V> faceImpulsesOf(const FaceBlock<V>& k, V E1, V E2) {
    const V zero{};
    const V ka = k.ka;
    const V kb = k.kb;
    const V kc = k.kc;
    // Both points at once where the matrix can be inverted (NaN: none); with
    // a singular matrix each point by its own mass. Where one of them would
    // pull, the first point alone, then the second alone, if that leaves the
    // other point no deeper; else the row does not push.
    const V det = ka * kc - kb * kb;
    const V s1 = (kb * E2 - kc * E1) / det;
    const V s2 = (kb * E1 - ka * E2) / det;
    const auto nan = isNaN(det);
    const auto solvable = unequal(det, zero);
    constexpr int kAll = (1 << N) - 1;
    FaceImpulses<V> x{s1, s2, kAll};
    if (!every(butNot(solvable, nan))) {
        x.x1 = pick(nan, zero, pick(solvable, s1, pick(equal(ka, zero), zero, -E1 / ka)));
        x.x2 = pick(nan, zero, pick(solvable, s2, pick(equal(kc, zero), zero, -E2 / kc)));
    }
    const auto negative = either(less(x.x1, zero), less(x.x2, zero));
    if (any(negative)) {
        const V lone1 = -E1 / ka;
        const V lone2 = -E2 / kc;
        const auto takeFirst = both(atLeast(lone1, zero), atLeast(E2 + kb * lone1, zero));
        const auto takeSecond = both(atLeast(lone2, zero), atLeast(E1 + kb * lone2, zero));
        const V y1 = pick(negative, pick(takeFirst, lone1, zero), x.x1);
        const V y2 = pick(negative, pick(takeFirst, zero, lone2), x.x2);
        x.x1 = y1;
        x.x2 = y2;
        x.pushLanes = (~laneBits(negative) & kAll) | laneBits(either(takeFirst, takeSecond));
    }
    return x;
}

// The end of an evaluation where some row is idle or does not push: in row
// order, each row's record, matrix and push.
template <class V, int N>
void recordOrPush(RI_PosRow* const (&row)[N], uint64_t& clock, int idleLanes, int pushLanes, V ka, V kb, V kc, V gx,
                  V gy, V lin, V turnA, V turnB) {
    for (int k = 0; k < N; ++k) {
        RI_PosRow& r = *row[k];
        if (idleLanes & (1 << k)) {
            r.idleAt = clock;
            continue;
        }
        r.kMassa = laneAt(ka, k);
        r.kMassb = laneAt(kb, k);
        r.kMassc = laneAt(kc, k);
        if (!(pushLanes & (1 << k))) continue;
        r.idleAt = 0;
        pushApart(*r.a, *r.b, laneAt(gx, k), laneAt(gy, k), laneAt(lin, k), laneAt(turnA, k), laneAt(turnB, k), clock);
    }
}

// The evaluation of rows with a reference face and two points: one row (V a
// double, N 1) or two that pair (V util::RI_Lanes, N 2), one in each lane.
// Each lane computes what the row computes alone; the records and pushes
// follow in row order.
template <class V, int N>
void applyFaceBlocks(RI_PosRow* const (&row)[N], uint64_t& clock) {
    const V zero{};
    const FaceBodies<N> bodies = faceBodiesOf(row);
    const FaceErrors<V> errors = faceErrorsOf<V>(row, bodies);
    constexpr int kAll = (1 << N) - 1;
    const int idleLanes = laneBits(both(atLeast(errors.e1, zero), atLeast(errors.e2, zero)));
    if (idleLanes == kAll) {
        for (RI_PosRow* r : row) r->idleAt = clock;
        return;
    }
    // The normal turned for a reversed row, from the first body to the
    // second.
    const auto reversed = [&] {
        if constexpr (N == 1)
            return row[0]->reversed;
        else
            return maskOf(row[0]->reversed, row[1]->reversed);
    }();
    const V gx = pick(reversed, -errors.gx, errors.gx);
    const V gy = pick(reversed, -errors.gy, errors.gy);
    const FaceBlock<V> block = faceBlockOf(bodies, errors, gx, gy);
    const V biasCoef = gatherLanes<V>(row, [](const RI_PosRow& r) { return r.biasCoef; });
    const FaceImpulses<V> x = faceImpulsesOf<V, N>(block, biasCoef * errors.e1, biasCoef * errors.e2);
    const V lin = x.x1 + x.x2;
    const V turnA = -((block.u11 * x.x1 + block.u12 * x.x2) *
                      gatherLanes<V>(bodies.a, [](const RI_Body& b) { return b.iinertia; }));
    const V turnB =
        (block.u21 * x.x1 + block.u22 * x.x2) * gatherLanes<V>(bodies.b, [](const RI_Body& b) { return b.iinertia; });

    if (idleLanes == 0 && x.pushLanes == kAll) {
        // Every row pushes (nearly every pair of a settling pile): the
        // pushes on lanes.
        for (int k = 0; k < N; ++k) {
            RI_PosRow& r = *row[k];
            r.kMassa = laneAt(block.ka, k);
            r.kMassb = laneAt(block.kb, k);
            r.kMassc = laneAt(block.kc, k);
            r.idleAt = 0;
        }
        pushApart(bodies.a, bodies.b, gx, gy, lin, turnA, turnB, clock);
        return;
    }
    recordOrPush(row, clock, idleLanes, x.pushLanes, block.ka, block.kb, block.kc, gx, gy, lin, turnA, turnB);
}

}  // namespace rows

void RI_PosRow::applyPair(RI_PosRow& first, RI_PosRow& second, uint64_t& clock) noexcept {
    RI_PosRow* const pair[2] = {&first, &second};
    rows::applyFaceBlocks<util::RI_Lanes, 2>(pair, clock);
}

void RI_PosRow::applyImpulse(uint64_t& clock) noexcept {
    using namespace rows;
    if (ptype != 2 && two) {
        RI_PosRow* const one[1] = {this};
        applyFaceBlocks<double, 1>(one, clock);
        return;
    }
    RI_Body& A = *a;
    RI_Body& B = *b;
    const double slop = rigid::Config::collisionSlop;
    if (ptype == 2) {
        // Point against point: only the first contact.
        double p1x, p1y, p2x, p2y;
        anchor(A, lr1x, lr1y, p1x, p1y);
        anchor(B, l2x, l2y, p2x, p2y);
        double dx = p2x - p1x;
        double dy = p2y - p1y;
        const double reach = radius - slop;
        const double dsq = dx * dx + dy * dy;
        // Most such rows find their points far enough apart, which the
        // squares tell without the root: a square above the rounded square
        // of `reach` is at least the next double above it, which is above
        // the exact square, so the root is at least `reach` and the error
        // below is not negative. (A NaN, or a reach whose square overflows,
        // fails the test and takes the root.)
        if (dsq > reach * reach && !(dx * nx + dy * ny < 0)) {
            idleAt = clock;
            return;
        }
        const double len = std::sqrt(dsq);
        double err = len - reach;
        // Centres that have passed each other along the normal: the
        // correction goes the other way, sized by the error of that side.
        if (dx * nx + dy * ny < 0) {
            dx = -dx;
            dy = -dy;
            err -= radius;
        }
        if (err >= 0) {
            idleAt = clock;
            return;
        }
        const double eps = rigid::Config::epsilon;
        if (len < eps) {
            RI_Body& nudged = A.smass == 0 ? B : A;
            nudged.posx += 10 * eps;
            nudged.movedAt = clock++;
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
        idleAt = 0;
        pushApart(A, B, ux, uy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j, clock);
        return;
    }

    // A reference face on the body F and one point of the other body O.
    RI_Body& f = ptype == 0 ? A : B;
    RI_Body& o = ptype == 0 ? B : A;
    double gx = f.axisy * nx - f.axisx * ny;
    double gy = f.axisx * nx + f.axisy * ny;
    const double gp = gx * f.posx + gy * f.posy + lproj;
    double p1x, p1y;
    anchor(o, lr1x, lr1y, p1x, p1y);
    const double e1 = gx * p1x + gy * p1y - gp - radius + slop;
    if (e1 >= 0) {
        idleAt = clock;
        return;
    }
    if (reversed) {
        gx = -gx;
        gy = -gy;
    }
    const double u1 = (p1x - A.posx) * gy - (p1y - A.posy) * gx;
    const double u2 = (p1x - B.posx) * gy - (p1y - B.posy) * gx;
    const double k = u1 * u1 * A.sinertia + u2 * u2 * B.sinertia + B.smass + A.smass;
    if (k == 0) return;
    const double j = -e1 * biasCoef / k;
    idleAt = 0;
    pushApart(A, B, gx, gy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j, clock);
}

}  // namespace rigid_impl::dynamics
