// The contact solver's iterations on packed rows: the warm start, one
// velocity iteration and one position iteration, with the copies between a
// row and its arbiter.
//
// Every number goes into the world's determinism: the operations are
// evaluated in the order written here and nowhere else (the arbiter's own
// methods run these rows).
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Lanes.h"

#if RI_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace rigid_impl::dynamics {

using phys::RI_Body;

#if !RI_SIMD_SSE2
// (A named namespace: the rows' lambdas hold this type.)
namespace rows {

// The lanes in which a comparison holds.
struct LaneMask {
    bool lane[2];
};

}  // namespace rows
#endif

namespace {

// The same pointer, through which the compiler cannot see: a later step of
// an iteration reads what it needs of the row where it needs it, as operands
// of its instructions, instead of keeping in registers what an earlier step
// read (more numbers than there are registers: they went to the stack and
// back, and a step of a row waited for the stack).
template <class T>
T* reread(T* p) {
    asm("" : "+r"(p));
    return p;
}

// Turns a body by delta and, for a small turn, brings the sine and cosine of
// its rotation up to date to second order; gives whether the turn was large,
// for which the caller sets them exactly (exactAxes).
bool turn(RI_Body& b, double delta) {
    b.rot += delta;
    const double d2 = delta * delta;
    if (d2 > 0.0001) return true;
    const double c = 1 - d2 / 2;
    const double f = 1 - d2 * d2 / 8;
    const double ax = f * (b.axisx * c + b.axisy * delta);
    const double ay = f * (b.axisy * c - b.axisx * delta);
    b.axisx = ax;
    b.axisy = ay;
    return false;
}

// Sets the axes of the bodies that made a large turn to the sine and cosine
// of their rotations; out of line, so that a push with small turns runs
// without a frame of its own.
[[gnu::noinline]] void exactAxes(RI_Body& a, bool largeA, RI_Body& b, bool largeB) {
    if (largeA) {
        a.axisx = std::sin(a.rot);
        a.axisy = std::cos(a.rot);
    }
    if (largeB) {
        b.axisx = std::sin(b.rot);
        b.axisy = std::cos(b.rot);
    }
}

// Comparisons and selections: of bools for doubles, of lane masks for
// RI_Lanes (with SSE2 all ones or all zeros in each lane, else a bool per
// lane). A selection copies one of its two numbers, bit for bit.
bool greater(double x, double y) { return x > y; }
bool less(double x, double y) { return x < y; }
bool atLeast(double x, double y) { return x >= y; }
double pick(bool m, double x, double y) { return m ? x : y; }
bool both(bool p, bool q) { return p && q; }
bool either(bool p, bool q) { return p || q; }
// Whether a condition holds in every lane, or in any.
bool every(bool p) { return p; }
bool any(bool p) { return p; }

#if RI_SIMD_SSE2

using LaneMask = __m128d;

LaneMask greater(RI_Lanes x, RI_Lanes y) { return _mm_cmpgt_pd(x, y); }
LaneMask less(RI_Lanes x, RI_Lanes y) { return _mm_cmplt_pd(x, y); }
LaneMask atLeast(RI_Lanes x, RI_Lanes y) { return _mm_cmpge_pd(x, y); }
LaneMask equal(RI_Lanes x, RI_Lanes y) { return _mm_cmpeq_pd(x, y); }
// Unequal, a NaN included.
LaneMask unequal(RI_Lanes x, RI_Lanes y) { return _mm_cmpneq_pd(x, y); }
LaneMask isNaN(RI_Lanes x) { return _mm_cmpunord_pd(x, x); }
RI_Lanes pick(LaneMask m, RI_Lanes x, RI_Lanes y) { return _mm_or_pd(_mm_and_pd(m, x), _mm_andnot_pd(m, y)); }
LaneMask both(LaneMask p, LaneMask q) { return _mm_and_pd(p, q); }
LaneMask either(LaneMask p, LaneMask q) { return _mm_or_pd(p, q); }
// p, where q does not hold.
LaneMask butNot(LaneMask p, LaneMask q) { return _mm_andnot_pd(q, p); }
// The lanes where the condition holds: bit 0 the first, bit 1 the second.
int laneBits(LaneMask p) { return _mm_movemask_pd(p); }

#else

using rows::LaneMask;

LaneMask greater(RI_Lanes x, RI_Lanes y) { return {x[0] > y[0], x[1] > y[1]}; }
LaneMask less(RI_Lanes x, RI_Lanes y) { return {x[0] < y[0], x[1] < y[1]}; }
LaneMask atLeast(RI_Lanes x, RI_Lanes y) { return {x[0] >= y[0], x[1] >= y[1]}; }
LaneMask equal(RI_Lanes x, RI_Lanes y) { return {x[0] == y[0], x[1] == y[1]}; }
LaneMask unequal(RI_Lanes x, RI_Lanes y) { return {x[0] != y[0], x[1] != y[1]}; }
LaneMask isNaN(RI_Lanes x) { return {std::isnan(x[0]), std::isnan(x[1])}; }
RI_Lanes pick(LaneMask m, RI_Lanes x, RI_Lanes y) { return {m.lane[0] ? x[0] : y[0], m.lane[1] ? x[1] : y[1]}; }
LaneMask both(LaneMask p, LaneMask q) { return {p.lane[0] && q.lane[0], p.lane[1] && q.lane[1]}; }
LaneMask either(LaneMask p, LaneMask q) { return {p.lane[0] || q.lane[0], p.lane[1] || q.lane[1]}; }
LaneMask butNot(LaneMask p, LaneMask q) { return {p.lane[0] && !q.lane[0], p.lane[1] && !q.lane[1]}; }
int laneBits(LaneMask p) { return int{p.lane[0]} | int{p.lane[1]} << 1; }

#endif

bool every(LaneMask p) { return laneBits(p) == 3; }
bool any(LaneMask p) { return laneBits(p) != 0; }

// The numbers of turnLanes, each in both lanes. The halving and the eighth
// are exact, so that multiplying by them gives what dividing by 2 and 8 does,
// bit for bit (and is what the compiler makes of a division by a power of
// two).
struct TurnNumbers {
    RI_Lanes one;
    RI_Lanes half;
    RI_Lanes eighth;
    RI_Lanes large;
};

alignas(16) constexpr TurnNumbers kTurnNumbers{{1, 1}, {0.5, 0.5}, {0.125, 0.125}, {0.0001, 0.0001}};

// turn() of two bodies, one in each lane; gives the lanes of a large turn
// (bit 0 the first body's, bit 1 the second's). The numbers are read from
// memory as whole vectors (a vector built from a number took two
// instructions).
int turnLanes(RI_Body& p, RI_Body& q, RI_Lanes delta) {
    const TurnNumbers& k = *reread(&kTurnNumbers);
    const RI_Lanes rot = RI_Lanes{p.rot, q.rot} + delta;
    p.rot = rot[0];
    q.rot = rot[1];
    const RI_Lanes d2 = delta * delta;
    const RI_Lanes c = k.one - d2 * k.half;
    const RI_Lanes f = k.one - d2 * d2 * k.eighth;
    const RI_Lanes axisx{p.axisx, q.axisx};
    const RI_Lanes axisy{p.axisy, q.axisy};
    const RI_Lanes ax = f * (axisx * c + axisy * delta);
    const RI_Lanes ay = f * (axisy * c - axisx * delta);
    // A large turn's axis is set exactly afterwards; this one is dropped.
    p.axisx = ax[0];
    p.axisy = ay[0];
    q.axisx = ax[1];
    q.axisy = ay[1];
    return laneBits(greater(d2, k.large));
}

// Moves the two bodies apart along (ux, uy): the first back by `lin` and
// turned by `turnA`, the second forward by `lin` and turned by `turnB`; both
// bear the stamp `stamp`. (A body's exact axis after a large turn reads only
// its own rotation, so it may wait until the other body has moved.)
void pushApart(RI_Body& a, RI_Body& b, double ux, double uy, double lin, double turnA, double turnB, uint64_t stamp) {
    a.movedAt = stamp;
    b.movedAt = stamp;
    a.posx -= ux * lin * a.imass;
    a.posy -= uy * lin * a.imass;
    const bool largeA = turn(a, turnA);
    b.posx += ux * lin * b.imass;
    b.posy += uy * lin * b.imass;
    const bool largeB = turn(b, turnB);
    if (largeA || largeB) exactAxes(a, largeA, b, largeB);
}

// The world point of a body's local anchor (lx, ly).
void anchor(const RI_Body& body, double lx, double ly, double& px, double& py) {
    px = body.posx + (body.axisy * lx - body.axisx * ly);
    py = body.posy + (body.axisx * lx + body.axisy * ly);
}

// The negation (its sign bit flipped) and the magnitude (its sign bit
// cleared) of a number.
template <bool FromMemory>
double negated(double x) {
    return -x;
}

template <bool FromMemory>
double magnitude(double x) {
    return std::fabs(x);
}

#if RI_SIMD_SSE2

// The bits of the sign and of the magnitude of a double, in both lanes.
alignas(16) constexpr uint64_t kSignBits[2] = {uint64_t{1} << 63, uint64_t{1} << 63};
alignas(16) constexpr uint64_t kMagnitudeBits[2] = {~(uint64_t{1} << 63), ~(uint64_t{1} << 63)};

// The bits as a vector; `FromMemory`, read where they are used, which the
// iteration of two points needs: held in registers there, they pushed its
// numbers to the stack, and the chain of operations from row to row waited
// for the stack.
template <bool FromMemory>
__m128d bitsOf(const uint64_t (&bits)[2]) {
    const auto* vector = reinterpret_cast<const __m128d*>(bits);
    if constexpr (FromMemory) vector = reread(vector);
    return *vector;
}

template <bool FromMemory>
RI_Lanes negated(RI_Lanes x) {
    return _mm_xor_pd(x, bitsOf<FromMemory>(kSignBits));
}

template <bool FromMemory>
RI_Lanes magnitude(RI_Lanes x) {
    return _mm_and_pd(x, bitsOf<FromMemory>(kMagnitudeBits));
}

#else

template <bool FromMemory>
RI_Lanes negated(RI_Lanes x) {
    return -x;
}

template <bool FromMemory>
RI_Lanes magnitude(RI_Lanes x) {
    return {std::fabs(x[0]), std::fabs(x[1])};
}

#endif

// Clamps an accumulated impulse into [-bound, bound] by selection, which
// adds nothing to the chain of dependent operations that runs from row to
// row, guesses nothing, and gives what the tests give for every value and
// bound, a NaN included.
template <bool FromMemory = false, class V>
V clampBySelection(V value, V bound) {
    const V below = negated<FromMemory>(bound);
    return pick(greater(value, bound), bound, pick(less(value, below), below, value));
}

// The same clamp where most values lie within their bounds: those pass
// without waiting for the selections. A value lies outside [-bound, bound]
// (above `bound` or below `-bound`) exactly when its magnitude exceeds
// `bound`, whatever the signs, and for a NaN value or bound neither holds:
// one comparison tells it, without the negated bound.
template <bool FromMemory, class V>
V clampBlock(V value, V bound) {
    if (!any(greater(magnitude<FromMemory>(value), bound))) return value;
    return clampBySelection<FromMemory>(value, bound);
}

// The same clamp as a minimum and a maximum where every bound is at least 0
// (a NaN value included, they give what the selections give; bounds are not
// negative, so the test guesses right): two dependent operations instead of
// the selections' five, for rolling friction, which mostly lies at one of
// its bounds and not always the same one, so that a branch on the lanes
// within their bounds would guess wrong.
double clampTo(double value, double bound) {
    if (!(bound >= 0)) return clampBySelection(value, bound);
    const double below = bound < value ? bound : value;
    return -bound > below ? -bound : below;
}

RI_Lanes clampTo(RI_Lanes value, RI_Lanes bound) {
    if (!every(atLeast(bound, RI_Lanes{}))) return clampBySelection(value, bound);
#if RI_SIMD_SSE2
    return _mm_max_pd(-bound, _mm_min_pd(bound, value));
#else
    // Each instruction gives its second operand on a tie or a NaN, as the
    // selections of clampTo of a double do.
    return {clampTo(value[0], bound[0]), clampTo(value[1], bound[1])};
#endif
}

// `value` raised to 0 where it is below 0, as a selection would raise it:
// the maximum's instruction gives its first operand where that is the
// greater and its second otherwise (a NaN value and -0 included).
double notBelowZero(double value) { return 0.0 > value ? 0.0 : value; }

RI_Lanes notBelowZero(RI_Lanes value) {
#if RI_SIMD_SSE2
    return _mm_max_pd(RI_Lanes{}, value);
#else
    return {notBelowZero(value[0]), notBelowZero(value[1])};
#endif
}

// The two lanes' numbers turned where the rows' sign words (RI_PosRow's
// `revSign`: 0, or the sign bit of a double's top 16 bits) say so: a flip of
// the sign bit, as a negation (no branch on the flag, which in a pile
// changes from row to row).
RI_Lanes turnedBy(RI_Lanes g, uint16_t firstSign, uint16_t secondSign) {
#if RI_SIMD_SSE2
    // A mask that holds each row's sign word in the top word of its lane.
    const __m128i words = _mm_insert_epi16(_mm_setzero_si128(), firstSign, 3);
    return _mm_xor_pd(g, _mm_castsi128_pd(_mm_insert_epi16(words, secondSign, 7)));
#else
    auto turned = [](double x, uint16_t sign) {
        return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ uint64_t{sign} << 48);
    };
    return {turned(g[0], firstSign), turned(g[1], secondSign)};
#endif
}

}  // namespace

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
// with where an arbiter keeps it: its own per-point terms and the point's
// solver record.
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
    fill(
        arb, [&arb, lane ](V & field, auto get) __attribute__((always_inline)) { lanePut(field, lane, get(arb)); });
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
        fill(
            first, [&first, &second ](V & field, auto get) __attribute__((always_inline)) {
                field = V{get(first), get(second)};
            });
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
    auto apply = [&](const RI_VelPointOf<V>& s) __attribute__((always_inline)) {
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
// row (the steps are inlined, so that the locals stay in registers). The
// second point's friction step and the normal impulses' steps read the row
// anew (reread), where the step before has left it, instead of keeping what
// it read on the stack. The choices within an iteration (the
// clamps, the block solve's cases) are selections, so that each lane takes
// its own; only the common cases, friction within its bounds, a lone
// contact's normal impulse that stays positive and a block's two normal
// impulses in every lane, are branches: a row takes the same case from one
// iteration to the next, and its new impulses need not wait for the tests.
template <class V>
template <bool Two>
void RI_VelRowOf<V>::iterate() noexcept {
    Motion<V> A = motionOf<V>(a);
    Motion<V> B = motionOf<V>(b);
    const V nx = this->nx;
    const V ny = this->ny;
    const V surfacex = this->surfacex;
    const V zero{};
    // The relative velocity at one contact, with its kinematic term.
    struct Relative {
        V x;
        V y;
    };
    auto relative = [&](const RI_VelPointOf<V>& s) __attribute__((always_inline)) {
        return Relative{(s.kx + B.velx - B.angvel * s.r2y) - (A.velx - A.angvel * s.r1y),
                        (s.ky + B.vely + B.angvel * s.r2x) - (A.vely + A.angvel * s.r1x)};
    };
    // Friction at one contact, with its tangent arms and the bodies' masses
    // read from `row`.
    auto friction = [&](const RI_VelRowOf& row, RI_VelPointOf<V>& s) __attribute__((always_inline)) {
        const Relative dv = relative(s);
        const V j = (dv.y * nx - dv.x * ny + surfacex) * s.tMass;
        const V old = s.jtAcc;
        const V bound = s.friction * s.jnAcc;
        const V now = clampBlock<Two>(old - j, bound);
        s.jtAcc = now;
        const V d = now - old;
        const V jx = -ny * d;
        const V jy = nx * d;
        B.velx += jx * row.imassB;
        B.vely += jy * row.imassB;
        A.velx -= jx * row.imassA;
        A.vely -= jy * row.imassA;
        B.angvel += s.rtb * d * row.iinertiaB;
        A.angvel -= s.rta * d * row.iinertiaA;
    };
    // The normal relative velocity at one contact of the row (reread).
    auto normalSpeed = [&](const RI_VelRowOf& row, const RI_VelPointOf<V>& s) __attribute__((always_inline)) {
        const Relative dv = relative(s);
        return dv.x * row.nx + dv.y * row.ny;
    };

    RI_VelPointOf<V>& s1 = p1;
    if constexpr (Two) {
        friction(*this, s1);
        RI_VelRowOf* f = reread(this);
        friction(*f, f->p2);
        RI_VelRowOf* r = reread(f);
        RI_VelPointOf<V>& t1 = r->p1;
        RI_VelPointOf<V>& t2 = r->p2;
        const V A1 = t1.jnAcc;
        const V A2 = t2.jnAcc;
        const V bx = normalSpeed(*r, t1) + r->surfacey + t1.bounce - (r->Ka * A1 + r->Kb * A2);
        const V by = normalSpeed(*r, t2) + r->surfacey + t2.bounce - (r->Kb * A1 + r->Kc * A2);
        // The block solve of the two normal impulses: both, then each alone,
        // then neither; the first that satisfies its conditions is taken.
        // When none does, the impulses and the bodies stay as they were.
        // (No rolling friction when two contacts are solved.)
        const V both1 = -(r->kMassa * bx + r->kMassb * by);
        const V both2 = -(r->kMassb * bx + r->kMassc * by);
        const auto takeBoth = both(atLeast(both1, zero), atLeast(both2, zero));
        // The bodies' motion after the changes (d1, d2) of the two normal
        // impulses, each new number passed through `keep` with the old.
        auto push = [&](V d1, V d2, auto keep) __attribute__((always_inline)) {
            // The normal read anew (kept from the normal speeds, it went to
            // the stack).
            const RI_VelRowOf* n = reread(r);
            const V jx = n->nx * (d1 + d2);
            const V jy = n->ny * (d1 + d2);
            B.velx = keep(B.velx + jx * r->imassB, B.velx);
            B.vely = keep(B.vely + jy * r->imassB, B.vely);
            A.velx = keep(A.velx - jx * r->imassA, A.velx);
            A.vely = keep(A.vely - jy * r->imassA, A.vely);
            B.angvel = keep(B.angvel + (t1.rnb * d1 + t2.rnb * d2) * r->iinertiaB, B.angvel);
            A.angvel = keep(A.angvel - (t1.rna * d1 + t2.rna * d2) * r->iinertiaA, A.angvel);
        };
        if (every(takeBoth)) {
            // Every lane takes both (nearly every row of a resting pile):
            // what the selections below give then, without waiting for them.
            t1.jnAcc = both1;
            t2.jnAcc = both2;
            push(
                both1 - A1, both2 - A2, [](V now, V) __attribute__((always_inline)) { return now; });
        } else {
            // Both impulses computed again, as above, from the row read
            // anew: the common case then holds them in registers only (kept
            // for this case, they went to the stack, and the common case
            // waited for the stack).
            const RI_VelRowOf* q = reread(r);
            const V both1 = -(q->kMassa * bx + q->kMassb * by);
            const V both2 = -(q->kMassb * bx + q->kMassc * by);
            const auto takeBoth = both(atLeast(both1, zero), atLeast(both2, zero));
            const V first = -t1.nMass * bx;
            const auto takeFirst = both(atLeast(first, zero), atLeast(r->Kb * first + by, zero));
            const V second = -t2.nMass * by;
            const auto takeSecond = both(atLeast(second, zero), atLeast(r->Kb * second + bx, zero));
            const auto takeNone = both(atLeast(bx, zero), atLeast(by, zero));
            const auto taken = either(either(takeBoth, takeFirst), either(takeSecond, takeNone));
            const V x1 = pick(takeBoth, both1, pick(takeFirst, first, zero));
            const V x2 = pick(takeBoth, both2, pick(takeFirst, zero, pick(takeSecond, second, zero)));
            t1.jnAcc = pick(taken, x1, A1);
            t2.jnAcc = pick(taken, x2, A2);
            push(
                x1 - A1,
                x2 - A2, [taken](V now, V was) __attribute__((always_inline)) { return pick(taken, now, was); });
        }
    } else {
        friction(*this, s1);
        RI_VelRowOf* r = reread(this);
        if (r->rolling) {
            const V j = (B.angvel - A.angvel) * r->rMass;
            const V old = r->jrAcc;
            const V now = clampTo(old - j, r->rfric * r->p1.jnAcc);
            r->jrAcc = now;
            const V d = now - old;
            B.angvel += d * r->iinertiaB;
            A.angvel -= d * r->iinertiaA;
        }
        r = reread(r);
        RI_VelPointOf<V>& t = r->p1;
        const V j = (normalSpeed(*r, t) + t.bounce + r->surfacey) * t.nMass;
        const V old = t.jnAcc;
        const V drop = old - j;
        const V now = any(less(drop, zero)) ? notBelowZero(drop) : drop;
        t.jnAcc = now;
        const V d = now - old;
        const V jx = r->nx * d;
        const V jy = r->ny * d;
        B.velx += jx * r->imassB;
        B.vely += jy * r->imassB;
        A.velx -= jx * r->imassA;
        A.vely -= jy * r->imassA;
        B.angvel += t.rnb * d * r->iinertiaB;
        A.angvel -= t.rna * d * r->iinertiaA;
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
    revSign = arb.rev ? kReversed : 0;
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
        lr2x = s1.lr2x;
        lr2y = s1.lr2y;
        return;
    }
    lnormx = arb.lnormx;
    lnormy = arb.lnormy;
    if (!two) return;
    const RI_IContact& s2 = *arb.c2;
    lr1x2 = s2.lr1x;
    lr1y2 = s2.lr1y;
}

void RI_PosRow::store(RI_ColArbiter& arb) const noexcept {
    if (!two || ptype == 2) return;
    arb.kMassa = kMassa;
    arb.kMassb = kMassb;
    arb.kMassc = kMassc;
}

void RI_PosRow::applyImpulse(uint64_t& clock) noexcept {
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
        pushApart(A, B, ux, uy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j, clock++);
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
    if (e1 >= 0 && e2 >= 0) {
        idleAt = clock;
        return;
    }
    if (revSign != 0) {
        gx = -gx;
        gy = -gy;
    }

    if (!two) {
        const double u1 = (p1x - A.posx) * gy - (p1y - A.posy) * gx;
        const double u2 = (p1x - B.posx) * gy - (p1y - B.posy) * gx;
        const double k = u1 * u1 * A.sinertia + u2 * u2 * B.sinertia + B.smass + A.smass;
        if (k == 0) return;
        const double j = -e1 * biasCoef / k;
        idleAt = 0;
        pushApart(A, B, gx, gy, j, -(u1 * A.iinertia * j), u2 * B.iinertia * j, clock++);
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
    idleAt = 0;
    pushApart(A, B, gx, gy, x1 + x2, -((u11 * x1 + u12 * x2) * A.iinertia), (u21 * x1 + u22 * x2) * B.iinertia,
              clock++);
}

namespace {

// The end of RI_PosRow::applyPair where a row is idle or does not push: in
// row order, each row's record, matrix and push. Out of line, and reached by
// a jump, so that the common case, where both push, calls nothing that
// returns to it and keeps its numbers without saving registers.
[[gnu::noinline]] void recordOrPush(RI_PosRow& first, RI_PosRow& second, uint64_t& clock, int idleLanes, int pushLanes,
                                    RI_Lanes ka, RI_Lanes kb, RI_Lanes kc, RI_Lanes gx, RI_Lanes gy, RI_Lanes lin,
                                    RI_Lanes turnA, RI_Lanes turnB) {
    RI_PosRow* rows[2] = {&first, &second};
    for (int lane = 0; lane < 2; ++lane) {
        RI_PosRow& row = *rows[lane];
        if (idleLanes & (1 << lane)) {
            row.idleAt = clock;
            continue;
        }
        row.kMassa = ka[lane];
        row.kMassb = kb[lane];
        row.kMassc = kc[lane];
        if (!(pushLanes & (1 << lane))) continue;
        row.idleAt = 0;
        pushApart(*row.a, *row.b, gx[lane], gy[lane], lin[lane], turnA[lane], turnB[lane], clock++);
    }
}

// exactAxes for the bodies of two rows pushed at once, the first row's
// large turns in bit 0 of `largeA` and `largeB`, the second's in bit 1.
[[gnu::noinline]] void exactAxesOfPair(RI_Body& a0, RI_Body& b0, RI_Body& a1, RI_Body& b1, int largeA, int largeB) {
    exactAxes(a0, largeA & 1, b0, largeB & 1);
    exactAxes(a1, largeA & 2, b1, largeB & 2);
}

}  // namespace

void RI_PosRow::applyPair(RI_PosRow& first, RI_PosRow& second, uint64_t& clock) noexcept {
    using V = RI_Lanes;
    // Two doubles, one from each row or each row's body.
    auto lanes = [&](auto field) __attribute__((always_inline)) { return V{field(first), field(second)}; };
    RI_Body& a0 = *first.a;
    RI_Body& b0 = *first.b;
    RI_Body& a1 = *second.a;
    RI_Body& b1 = *second.b;
    const RI_Body& f0 = first.ptype == 0 ? a0 : b0;
    const RI_Body& o0 = first.ptype == 0 ? b0 : a0;
    const RI_Body& f1 = second.ptype == 0 ? a1 : b1;
    const RI_Body& o1 = second.ptype == 0 ? b1 : a1;
    const V slop{rigid::Config::collisionSlop, rigid::Config::collisionSlop};
    const V zero{};

    const V fax{f0.axisx, f1.axisx};
    const V fay{f0.axisy, f1.axisy};
    const V lnormx = lanes([](const RI_PosRow& r) { return r.lnormx; });
    const V lnormy = lanes([](const RI_PosRow& r) { return r.lnormy; });
    V gx = fay * lnormx - fax * lnormy;
    V gy = fax * lnormx + fay * lnormy;
    const V gp =
        gx * V{f0.posx, f1.posx} + gy * V{f0.posy, f1.posy} + lanes([](const RI_PosRow& r) { return r.lproj; });
    const V oax{o0.axisx, o1.axisx};
    const V oay{o0.axisy, o1.axisy};
    const V opx{o0.posx, o1.posx};
    const V opy{o0.posy, o1.posy};
    const V radius = lanes([](const RI_PosRow& r) { return r.radius; });
    const V l1x = lanes([](const RI_PosRow& r) { return r.lr1x; });
    const V l1y = lanes([](const RI_PosRow& r) { return r.lr1y; });
    const V p1x = opx + (oay * l1x - oax * l1y);
    const V p1y = opy + (oax * l1x + oay * l1y);
    const V e1 = gx * p1x + gy * p1y - gp - radius + slop;
    const V l2x = lanes([](const RI_PosRow& r) { return r.lr1x2; });
    const V l2y = lanes([](const RI_PosRow& r) { return r.lr1y2; });
    const V p2x = opx + (oay * l2x - oax * l2y);
    const V p2y = opy + (oax * l2x + oay * l2y);
    const V e2 = gx * p2x + gy * p2y - gp - radius + slop;
    const int idleLanes = laneBits(both(atLeast(e1, zero), atLeast(e2, zero)));
    if (idleLanes == 3) {
        first.idleAt = clock;
        second.idleAt = clock;
        return;
    }
    // The normal turned for a reversed row.
    gx = turnedBy(gx, first.revSign, second.revSign);
    gy = turnedBy(gy, first.revSign, second.revSign);

    const V apx{a0.posx, a1.posx};
    const V apy{a0.posy, a1.posy};
    const V bpx{b0.posx, b1.posx};
    const V bpy{b0.posy, b1.posy};
    const V u11 = (p1x - apx) * gy - (p1y - apy) * gx;
    const V u12 = (p2x - apx) * gy - (p2y - apy) * gx;
    const V u21 = (p1x - bpx) * gy - (p1y - bpy) * gx;
    const V u22 = (p2x - bpx) * gy - (p2y - bpy) * gx;
    const auto [ka, kb, kc] =
        RI_BlockMassOf<V>::of(V{a0.smass, a1.smass} + V{b0.smass, b1.smass}, V{a0.sinertia, a1.sinertia},
                              V{b0.sinertia, b1.sinertia}, u11, u12, u21, u22);
    const V biasCoef = lanes([](const RI_PosRow& r) { return r.biasCoef; });
    const V E1 = biasCoef * e1;
    const V E2 = biasCoef * e2;
    const V det = ka * kc - kb * kb;
    // The block solve: both points at once where the matrix can be
    // inverted and both impulses push, which a resting pile nearly always
    // meets in both lanes; the other cases, each with its own quotients,
    // only where a lane needs them.
    const V s1 = (kb * E2 - kc * E1) / det;
    const V s2 = (kb * E1 - ka * E2) / det;
    const LaneMask nan = isNaN(det);
    const LaneMask solvable = unequal(det, zero);
    V x1 = s1;
    V x2 = s2;
    if (!every(butNot(solvable, nan))) {
        x1 = pick(nan, zero, pick(solvable, s1, pick(equal(ka, zero), zero, -E1 / ka)));
        x2 = pick(nan, zero, pick(solvable, s2, pick(equal(kc, zero), zero, -E2 / kc)));
    }
    const LaneMask negative = either(less(x1, zero), less(x2, zero));
    V y1 = x1;
    V y2 = x2;
    int pushLanes = 3;
    if (any(negative)) {
        const V lone1 = -E1 / ka;
        const V lone2 = -E2 / kc;
        const LaneMask takeFirst = both(atLeast(lone1, zero), atLeast(E2 + kb * lone1, zero));
        const LaneMask takeSecond = both(atLeast(lone2, zero), atLeast(E1 + kb * lone2, zero));
        y1 = pick(negative, pick(takeFirst, lone1, zero), x1);
        y2 = pick(negative, pick(takeFirst, zero, lone2), x2);
        // The lanes without a negative impulse push, and those that found
        // a lone impulse.
        pushLanes = (~laneBits(negative) & 3) | laneBits(either(takeFirst, takeSecond));
    }
    const V lin = y1 + y2;
    const V turnA = -((u11 * y1 + u12 * y2) * V{a0.iinertia, a1.iinertia});
    const V turnB = (u21 * y1 + u22 * y2) * V{b0.iinertia, b1.iinertia};

    if (pushLanes == 3) {
        // Both rows push (the common case): pushApart on lanes, the first
        // row's bodies moved by the first lane, the second's by the second.
        first.kMassa = ka[0];
        first.kMassb = kb[0];
        first.kMassc = kc[0];
        second.kMassa = ka[1];
        second.kMassb = kb[1];
        second.kMassc = kc[1];
        first.idleAt = 0;
        second.idleAt = 0;
        // The clock read once: the bodies' stamps are not it.
        const uint64_t now = clock;
        clock = now + 2;
        a0.movedAt = b0.movedAt = now;
        a1.movedAt = b1.movedAt = now + 1;
        const V jx = gx * lin;
        const V jy = gy * lin;
        const V ima{a0.imass, a1.imass};
        const V imb{b0.imass, b1.imass};
        // The positions read again, unchanged since the evaluation read
        // them: fewer numbers held across the block solve, which has more
        // of them than there are registers.
        const RI_Body* const ra0 = reread(&a0);
        const RI_Body* const ra1 = reread(&a1);
        const RI_Body* const rb0 = reread(&b0);
        const RI_Body* const rb1 = reread(&b1);
        const V ax = V{ra0->posx, ra1->posx} - jx * ima;
        const V ay = V{ra0->posy, ra1->posy} - jy * ima;
        const V bx = V{rb0->posx, rb1->posx} + jx * imb;
        const V by = V{rb0->posy, rb1->posy} + jy * imb;
        a0.posx = ax[0];
        a0.posy = ay[0];
        a1.posx = ax[1];
        a1.posy = ay[1];
        b0.posx = bx[0];
        b0.posy = by[0];
        b1.posx = bx[1];
        b1.posy = by[1];
        const int largeA = turnLanes(a0, a1, turnA);
        const int largeB = turnLanes(b0, b1, turnB);
        if (largeA | largeB) exactAxesOfPair(a0, b0, a1, b1, largeA, largeB);
        return;
    }

    // In row order: each row's record, matrix and push.
    return recordOrPush(first, second, clock, idleLanes, pushLanes, ka, kb, kc, gx, gy, lin, turnA, turnB);
}

}  // namespace rigid_impl::dynamics
