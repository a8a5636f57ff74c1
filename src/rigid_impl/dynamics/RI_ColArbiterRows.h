#pragma once
// The packed solver rows of a collision arbiter: everything one velocity or
// position iteration of the arbiter reads and writes, in one contiguous
// record instead of the arbiter, its list of contacts and their solver
// terms. The world copies the rows of the arbiters it solves into arrays
// after the pre-step (both kinds in one walk; the position rows again after
// the continuous pass when it renewed an arbiter), walks the arrays in the
// order of its arbiter lists, and copies back what
// the iterations change, so that everything else (the continuous pass, the
// public impulses, the warm start of the next step) reads the arbiter and its
// contacts as before.
//
// The row operations are the contact solver's arithmetic itself: the
// arbiter's own `warmStart`, `applyImpulseVel` and `applyImpulsePos` load a
// row, run it and store it back, so there is one copy of every formula and
// both paths give the same bits. The world's velocity rows hold two arbiters
// each, one in each lane of a vector register, where the arbiter's own row
// holds one: the same formulas on lanes.
//
// Ownership: a row borrows its arbiter, the solver terms of the arbiter's
// chosen contacts and the two bodies. It is valid from `load` until the arbiter's lists or
// chosen contacts change; the world reloads its arrays whenever a broken
// constraint may have woken arbiters in the middle of its iterations.

#include <cstdint>
#include <type_traits>

#include "../util/RI_Lanes.h"

namespace rigid_impl::phys {
class RI_Body;
}  // namespace rigid_impl::phys

namespace rigid_impl::dynamics {

class RI_ColArbiter;
struct RI_IContact;

// The effective mass matrix [ka kb; kb kc] of two contact points solved as a
// block: `m` the two bodies' summed inverse masses, `i1` and `i2` their
// inverse inertias, (a1, a2) the first body's arms of the two points across
// the normal and (b1, b2) the second body's. The pre-step builds it for the
// velocity block, each position iteration anew from the present poses. `V`
// is a double (one row) or RI_Lanes (two rows at once).
template <class V>
struct RI_BlockMassOf {
    V ka;
    V kb;
    V kc;
    static RI_BlockMassOf of(V m, V i1, V i2, V a1, V a2, V b1, V b2) noexcept {
        return {m + i1 * a1 * a1 + i2 * b1 * b1, m + i1 * a1 * a2 + i2 * b1 * b2, m + i1 * a2 * a2 + i2 * b2 * b2};
    }
};

using RI_BlockMass = RI_BlockMassOf<double>;

// Two doubles side by side (in one vector register where the build has
// SIMD): the velocity rows solve two arbiters at once, one in each lane.
// Every operation acts on each lane alone, exactly as it would on one double,
// so each lane's numbers are those of a row solved by itself.
using RI_Lanes = util::RI_Lanes;

// Lane access, for code written once for a double (one arbiter) and for
// RI_Lanes (two): a double is its own lane 0.
template <class V>
inline double laneAt(const V& field, int lane) noexcept {
    if constexpr (std::is_same_v<V, double>)
        return field;
    else
        return field[lane];
}

template <class V>
inline void lanePut(V& field, int lane, double value) noexcept {
    if constexpr (std::is_same_v<V, double>)
        field = value;
    else
        field[lane] = value;
}

// One contact point of a velocity row: its arms from the two bodies, its
// kinematic term and lever-arm products, its masses and targets for the
// step, and its accumulated impulses. `V` is a double (one arbiter) or
// RI_Lanes (two).
template <class V>
struct RI_VelPointOf {
    V r1x{};
    V r1y{};
    V r2x{};
    V r2y{};
    // Relative kinematic velocity at the point.
    V kx{};
    V ky{};
    // rn = r x n and rt = r . n for the first (a) and second (b) body.
    V rna{};
    V rta{};
    V rnb{};
    V rtb{};
    V nMass{};
    V tMass{};
    V bounce{};
    V friction{};
    V jnAcc{};
    V jtAcc{};
};

// The velocity row of one arbiter (`V` a double) or of two (`V` RI_Lanes,
// one per lane): one point, or two solved as a block. Two arbiters share a
// row only when they have the same kind (`two`, `rolling`) and no body in
// common, so that solving them together gives what solving one after the
// other gives. A row with one arbiter to solve holds it in both lanes: both
// compute the same numbers and write the same values back.
template <class V>
struct RI_VelRowOf {
    static constexpr int lanes = sizeof(V) / sizeof(double);
    // The fields lie in the order a single point's iteration reads them,
    // then the block's, so that a single point reads only the head of the
    // row; what only the load and the store need comes last.
    phys::RI_Body* a[lanes] = {};
    phys::RI_Body* b[lanes] = {};
    // Two points solved as a block (no rolling friction then).
    bool two = false;
    // Rolling friction applies (single point, rounded shapes).
    bool rolling = false;
    V nx{};
    V ny{};
    V surfacex{};
    V surfacey{};
    // Rolling friction's mass and bound (a single point only).
    V rMass{};
    V rfric{};
    V jrAcc{};
    RI_VelPointOf<V> p1;
    // The inverse masses and inertias of the bodies: the iterations read
    // only the velocities of a body.
    V imassA{};
    V iinertiaA{};
    V imassB{};
    V iinertiaB{};
    // The two-point block, and its inverse.
    V Ka{};
    V Kb{};
    V Kc{};
    V kMassa{};
    V kMassb{};
    V kMassc{};
    RI_VelPointOf<V> p2;
    RI_ColArbiter* arbiter[lanes] = {};

    // The first point (0) or the second (1).
    RI_VelPointOf<V>& point(int i) noexcept { return i == 0 ? p1 : p2; }

    // Copies the arbiter's prepared state into lane `lane`; it must have a
    // usable contact.
    void load(RI_ColArbiter& arb, int lane = 0) noexcept;
    // What `load(first, 0)` and then `load(second, 1)` copy, each number of
    // the two lanes written at once (`second` may be `first`, for a row that
    // holds one arbiter in both lanes). A row of one lane takes `first`, which
    // must then be `second`.
    void load(RI_ColArbiter& first, RI_ColArbiter& second) noexcept;
    // Takes what `pairs` reads of the arbiter that will fill lane 0, ahead
    // of the load of both lanes.
    void open(RI_ColArbiter& arb) noexcept;
    // Whether the arbiter can join the arbiter in lane 0 (same kind, no body
    // in common).
    bool pairs(const RI_ColArbiter& arb) const noexcept;
    // Writes the accumulated impulses back to the arbiters and their records
    // (the rolling impulse only for a row with rolling friction, the only
    // kind whose iterations change it).
    void store() const noexcept;
    void warmStart() noexcept;
    // In line, so that the world's walk over its rows reaches the iteration
    // of a row's kind in one call.
    void applyImpulse() noexcept {
        if (two)
            iterate<true>();
        else
            iterate<false>();
    }

private:
    // Sets `two` and `rolling` from `arb` and passes every number field of
    // the row to `set`, with a function that reads its number from an
    // arbiter.
    template <class Set>
    void fill(const RI_ColArbiter& arb, Set set) noexcept;
    // One iteration of a row of two points (Two) or of one.
    template <bool Two>
    void iterate() noexcept;
};

using RI_VelPoint = RI_VelPointOf<double>;
using RI_VelRow = RI_VelRowOf<double>;
using RI_VelPair = RI_VelRowOf<RI_Lanes>;

extern template struct RI_VelRowOf<double>;
extern template struct RI_VelRowOf<RI_Lanes>;
extern template void RI_VelRowOf<double>::iterate<false>() noexcept;
extern template void RI_VelRowOf<double>::iterate<true>() noexcept;
extern template void RI_VelRowOf<RI_Lanes>::iterate<false>() noexcept;
extern template void RI_VelRowOf<RI_Lanes>::iterate<true>() noexcept;

// The position row of an arbiter: the contact geometry, the local anchors of
// its first point (and the second's when `two`), and the two-point matrix
// that each iteration leaves behind.
//
// A row's evaluation reads only its own constants and the poses of its two
// bodies, so a row that found nothing to correct finds nothing again until
// one of its bodies moves. The world keeps a clock of the position
// iterations: a push stamps both its bodies, a static one as well, with the
// present time (phys::RI_Body::movedAt) and advances the clock; an
// evaluation that finds nothing to correct records the present time in the
// row (`idleAt`); a row whose bodies both bear stamps earlier than that is
// passed over. The clock is 64 bits wide and never goes back, so a stamp
// cannot pass for an earlier one. Whatever else moves a body between the
// iterations (a joint) stamps it the same way (a fresh row has no time).
//
// The rows are walked in order (their layout: docs/PERFORMANCE.md, "Layouts the hints rest on"). The two
// kinds of row read the same fields, a normal and two anchors, each with the
// meaning its kind gives it. The arbiter a row stores back to is the
// caller's to keep.
struct alignas(64) RI_PosRow {
    phys::RI_Body* a = nullptr;
    phys::RI_Body* b = nullptr;
    // The clock's time when the row last found nothing to correct; 0 for
    // none (a fresh row, or one whose last evaluation pushed).
    uint64_t idleAt = 0;
    // As the arbiter's `ptype`: 0 a reference face on the first body, 1 on
    // the second, 2 a point against a point.
    int8_t ptype = 0;
    bool two = false;
    // The world evaluates the row after this one together with it
    // (`applyPair`) when both are due.
    bool pairsNext = false;
    // The arbiter's `rev`: the row's normal is turned.
    bool reversed = false;
    double lproj = 0;
    double radius = 0;
    double biasCoef = 0;
    // The reference face's normal in its body's frame (a face row), or the
    // contact normal (a point against a point).
    double nx = 0;
    double ny = 0;
    // The first point's anchor on the body of the points.
    double lr1x = 0;
    double lr1y = 0;
    // The second anchor: the second point's on the body of the points (a
    // face row with two points), or the first point's on the second body (a
    // point against a point).
    double l2x = 0;
    double l2y = 0;
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;

    // Copies the arbiter's state in, the row's time cleared: a row that was
    // another arbiter's is then as a fresh one.
    void load(RI_ColArbiter& arb) noexcept;
    // Writes the two-point matrix back to the arbiter the row was loaded
    // from, for a row with a reference face and two points (the only kind
    // whose iterations change it).
    void store(RI_ColArbiter& arb) const noexcept;
    // One position iteration at time `clock` of the world's position clock
    // (whoever walks the rows passes over an unchanged row), which a push
    // advances. The arbiter's own iteration runs at the latest time, so that
    // the bodies it pushes look moved to every row of their world.
    void applyImpulse(uint64_t& clock) noexcept;
    // Whether `next` may be evaluated together with this row: both have a
    // reference face and two points, and they have no body in common, so
    // that neither reads what the other's push writes.
    bool pairs(const RI_PosRow& next) const noexcept {
        return two && next.two && ptype != 2 && next.ptype != 2 && a != next.a && a != next.b && b != next.a &&
               b != next.b;
    }
    // `first.applyImpulse(clock)` and then `second.applyImpulse(clock)` for
    // two rows that pair, evaluated at once, one row in each lane: the same
    // formula as one row's, on lanes, with the pushes, stamps and records
    // following in row order.
    static void applyPair(RI_PosRow& first, RI_PosRow& second, uint64_t& clock) noexcept;
};

static_assert(sizeof(RI_PosRow) == 128);

}  // namespace rigid_impl::dynamics
