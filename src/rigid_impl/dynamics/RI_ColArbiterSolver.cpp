// The contact solver of a collision arbiter: the per-step contact choice and
// preparation (`cleanupContacts`, `preStep`), the warm start, one velocity
// iteration and one position iteration.
//
// Everything per contact is computed once per step in `preStep` (arms,
// effective masses, restitution targets, friction choice, the inverse of the
// two-contact block matrix), so the iterations are short sequences of
// multiplications, which run on the packed rows of RI_ColArbiterRows. Every
// number goes into the world's determinism: the operations are evaluated in
// the order written here and there, and nowhere else.
#include <cassert>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Lanes.h"

namespace rigid_impl::dynamics {

using phys::RI_Body;
using util::RI_Flags;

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
    assert(firstContact == contacts->begin());
    RI_Contact* c = firstContact;
    while (c) {
        if (core::wrapAdd(c->stamp, delay) < stamp) {
            core::Ref<RI_Contact> gone(c);
            c = contacts->erase(preC);
            // The contact after the first is now first.
            if (!preC) firstContact = c;
            gone->arbiter = nullptr;
            RI_Contact::giveBack(gone);
            continue;
        }
        const bool was = c->active;
        c->active = c->stamp == stamp;
        if (c->active) {
            if (none) {
                c1 = &c->inner;
                oc1 = c;
                none = false;
            } else {
                // A later active contact replaces an earlier second one.
                hc2 = true;
                c2 = &c->inner;
                oc2 = c;
                second = true;
            }
            onActive(*c, c->inner);
        }
        if (c->active != was) contacts->modified = true;
        preC = c;
        c = c->next.get();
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

namespace {

// What the preparation of a contact point reads besides the point, the
// pair's normal and materials: the bodies, their summed inverse masses and
// the ratio of the step to the last.
struct PointPrep {
    const RI_Body& a;
    const RI_Body& b;
    double m;
    double ratio;
};

// A number of each of N records, in the lanes of V (N = 1: a double).
template <class V, int N, class P, class R>
V laneGather(P const (&r)[N], double R::*field) {
    if constexpr (N == 1)
        return r[0]->*field;
    else
        return V{r[0]->*field, r[1]->*field};
}

template <class V, int N, class R>
void laneScatter(R* const (&r)[N], double R::*field, V value) {
    if constexpr (N == 1) {
        r[0]->*field = value;
    } else {
        r[0]->*field = value[0];
        r[1]->*field = value[1];
    }
}

template <class V>
V laneSplat(double x) {
    if constexpr (std::is_same_v<V, double>)
        return x;
    else
        return V{x, x};
}

// What the preparation of points computes on the way that the arms of the
// points in use (PointArms) compute again from the same numbers: the arms
// themselves and their products with the normal, in the preparation's lanes.
template <class V>
struct PreparedArms {
    V r1x;
    V r1y;
    V r2x;
    V r2y;
    // r x n and r . n of the first (1) and second (2) body's arm.
    V r1c;
    V r1n;
    V r2c;
    V r2n;
};

// The step's numbers of N active contact points (their arms, masses,
// restitution targets and friction, and the rescaled impulses), each lane
// computing what the formulas give for its point alone.
template <class V, int N>
inline PreparedArms<V> preparePoints(const RI_ColArbiter& arb, RI_Contact* const (&c)[N], RI_IContact* const (&s)[N],
                                     const PointPrep& t) {
    const RI_Body& a = t.a;
    const RI_Body& b = t.b;
    const V px = laneGather<V>(c, &RI_Contact::px);
    const V py = laneGather<V>(c, &RI_Contact::py);
    const V r2x = px - laneSplat<V>(b.posx);
    const V r2y = py - laneSplat<V>(b.posy);
    const V r1x = px - laneSplat<V>(a.posx);
    const V r1y = py - laneSplat<V>(a.posy);
    laneScatter<V>(s, &RI_IContact::r2x, r2x);
    laneScatter<V>(s, &RI_IContact::r2y, r2y);
    laneScatter<V>(s, &RI_IContact::r1x, r1x);
    laneScatter<V>(s, &RI_IContact::r1y, r1y);
    const V nx = laneSplat<V>(arb.nx);
    const V ny = laneSplat<V>(arb.ny);
    const V m = laneSplat<V>(t.m);
    const V ia = laneSplat<V>(a.sinertia);
    const V ib = laneSplat<V>(b.sinertia);
    const V eps2 = laneSplat<V>(rigid::Config::epsilon * rigid::Config::epsilon);
    const V zero = laneSplat<V>(0);
    const V one = laneSplat<V>(1);
    const V r2n = r2x * nx + r2y * ny;
    const V r1n = r1x * nx + r1y * ny;
    V k = m + ib * (r2n * r2n) + ia * (r1n * r1n);
    laneScatter<V>(s, &RI_IContact::tMass, util::ifGreater(eps2, k, zero, one / k));
    const V r2c = r2x * ny - r2y * nx;
    const V r1c = r1x * ny - r1y * nx;
    k = m + ib * (r2c * r2c) + ia * (r1c * r1c);
    laneScatter<V>(s, &RI_IContact::nMass, util::ifGreater(eps2, k, zero, one / k));
    const V wa = laneSplat<V>(a.angvel + a.kinangvel);
    const V wb = laneSplat<V>(b.angvel + b.kinangvel);
    const V dvx = (laneSplat<V>(b.velx + b.kinvelx) - wb * r2y) - (laneSplat<V>(a.velx + a.kinvelx) - wa * r1y);
    const V dvy = (laneSplat<V>(b.vely + b.kinvely) + wb * r2x) - (laneSplat<V>(a.vely + a.kinvely) + wa * r1x);
    for (RI_Contact* point : c) point->elasticity = arb.restitution;
    const V bounce = (dvx * nx + dvy * ny) * laneSplat<V>(arb.restitution);
    laneScatter<V>(s, &RI_IContact::bounce,
                   util::ifAtMost(bounce, laneSplat<V>(-rigid::Config::elasticThreshold), bounce, zero));
    const V vt = dvy * nx - dvx * ny;
    laneScatter<V>(
        s, &RI_IContact::friction,
        util::ifGreater(vt * vt,
                        laneSplat<V>(rigid::Config::staticFrictionThreshold * rigid::Config::staticFrictionThreshold),
                        laneSplat<V>(arb.dyn_fric), laneSplat<V>(arb.stat_fric)));
    const V ratio = laneSplat<V>(t.ratio);
    laneScatter<V>(s, &RI_IContact::jnAcc, laneGather<V>(s, &RI_IContact::jnAcc) * ratio);
    laneScatter<V>(s, &RI_IContact::jtAcc, laneGather<V>(s, &RI_IContact::jtAcc) * ratio);
    return {r1x, r1y, r2x, r2y, r1c, r1n, r2c, r2n};
}

// A point's lever-arm products with the normal (rn = r x n, rt = r . n)
// for the first (a) and second (b) body, and its relative kinematic
// velocity (kx, ky); of one point (V a double) or two (V RI_Lanes).
template <class V>
struct PointArms {
    V rna;
    V rta;
    V rnb;
    V rtb;
    V kx;
    V ky;

    template <int N>
    static PointArms of(const RI_IContact* const (&s)[N], const RI_Body& a, const RI_Body& b, double nx_, double ny_) {
        const V r1x = laneGather<V>(s, &RI_IContact::r1x);
        const V r1y = laneGather<V>(s, &RI_IContact::r1y);
        const V r2x = laneGather<V>(s, &RI_IContact::r2x);
        const V r2y = laneGather<V>(s, &RI_IContact::r2y);
        const V nx = laneSplat<V>(nx_);
        const V ny = laneSplat<V>(ny_);
        const V rna = r1x * ny - r1y * nx;
        const V rta = r1x * nx + r1y * ny;
        const V rnb = r2x * ny - r2y * nx;
        const V rtb = r2x * nx + r2y * ny;
        return {rna, rta, rnb, rtb, kinematicX(a, b, r1y, r2y), kinematicY(a, b, r1x, r2x)};
    }

    // The same from the numbers the preparation of the same points computed
    // (the arms it stored and their products with the same normal), which
    // `of` would only compute again.
    static PointArms of(const PreparedArms<V>& p, const RI_Body& a, const RI_Body& b) {
        return {p.r1c, p.r1n, p.r2c, p.r2n, kinematicX(a, b, p.r1y, p.r2y), kinematicY(a, b, p.r1x, p.r2x)};
    }

    // The relative kinematic velocity at the points, by component.
    static V kinematicX(const RI_Body& a, const RI_Body& b, V r1y, V r2y) {
        return (laneSplat<V>(b.kinvelx) - laneSplat<V>(b.kinangvel) * r2y) -
               (laneSplat<V>(a.kinvelx) - laneSplat<V>(a.kinangvel) * r1y);
    }
    static V kinematicY(const RI_Body& a, const RI_Body& b, V r1x, V r2x) {
        return (laneSplat<V>(b.kinvely) + laneSplat<V>(b.kinangvel) * r2x) -
               (laneSplat<V>(a.kinvely) + laneSplat<V>(a.kinangvel) * r1x);
    }

    // Whether every lane of every number holds the same bits as in `o`.
    bool sameBits(const PointArms& o) const noexcept { return std::memcmp(this, &o, sizeof(PointArms)) == 0; }

    // Lane `lane`'s numbers into the arbiter's fields of a point.
    void put(int lane, double& rna_, double& rta_, double& rnb_, double& rtb_, double& kx_, double& ky_) const {
        rna_ = laneAt(rna, lane);
        rta_ = laneAt(rta, lane);
        rnb_ = laneAt(rnb, lane);
        rtb_ = laneAt(rtb, lane);
        kx_ = laneAt(kx, lane);
        ky_ = laneAt(ky, lane);
    }
};

}  // namespace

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

    const PointPrep terms{a, b, m, ratio};
    // Set when the arms of the two points in use came with their preparation.
    bool armsDone = false;
    // A pair with one point (two circles) prepares it as the walk meets it.
    // Otherwise the points are prepared once the walk has chosen them, two
    // at a time, one in each lane (each point's numbers depend only on the
    // point and the pair); a third active point is prepared alone as the walk
    // meets it.
    bool none;
    // Fewer than two contacts, told by the first record rather than by the
    // list head's count, whose line the pre-step reads for nothing else.
    assert((!firstContact || !firstContact->next) == (contacts->length < 2));
    if (!firstContact || !firstContact->next) {
        none = chooseContacts(
            [this, &terms](RI_Contact& c, RI_IContact& s) { preparePoints<double, 1>(*this, {&c}, {&s}, terms); });
    } else {
        RI_Contact* pendingC[2] = {};
        RI_IContact* pendingS[2] = {};
        int pending = 0;
        none = chooseContacts([&](RI_Contact& c, RI_IContact& s) {
            if (pending == 2) {
                preparePoints<double, 1>(*this, {&c}, {&s}, terms);
                return;
            }
            pendingC[pending] = &c;
            pendingS[pending] = &s;
            ++pending;
        });
        if (pending == 2) {
            const PreparedArms<RI_Lanes> prepared =
                preparePoints<RI_Lanes, 2>(*this, {pendingC[0], pendingC[1]}, {pendingS[0], pendingS[1]}, terms);
            // The points prepared together are nearly always the two in use,
            // in the same order (a third active point would be the second).
            if (hc2 && c1 == pendingS[0] && c2 == pendingS[1]) {
                const PointArms<RI_Lanes> arms = PointArms<RI_Lanes>::of(prepared, a, b);
                assert(arms.sameBits(PointArms<RI_Lanes>::of<2>({c1, c2}, a, b, nx, ny)));
                arms.put(0, rn1a, rt1a, rn1b, rt1b, k1x, k1y);
                arms.put(1, rn2a, rt2a, rn2b, rt2b, k2x, k2y);
                armsDone = true;
            }
        } else if (pending == 1) {
            preparePoints<double, 1>(*this, {pendingC[0]}, {pendingS[0]}, terms);
        }
    }
    jrAcc *= ratio;

    // The arms and kinematic terms of the points in use: of both at once,
    // one in each lane, when the two are solved as a block.
    // (Unless they came with the points' preparation.)
    if (hc2) {
        if (!armsDone) {
            const PointArms<RI_Lanes> arms = PointArms<RI_Lanes>::of<2>({c1, c2}, a, b, nx, ny);
            arms.put(0, rn1a, rt1a, rn1b, rt1b, k1x, k1y);
            arms.put(1, rn2a, rt2a, rn2b, rt2b, k2x, k2y);
        }
    } else if (!none) {
        PointArms<double>::of<1>({c1}, a, b, nx, ny).put(0, rn1a, rt1a, rn1b, rt1b, k1x, k1y);
    }
    if (hc2) {
        const auto [ka, kb, kc] = RI_BlockMass::of(m, a.sinertia, b.sinertia, rn1a, rn2a, rn1b, rn2b);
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

// The iterations themselves run on packed rows (RI_ColArbiterRows.cpp),
// which the world also keeps in arrays for its own loops.
void RI_ColArbiter::warmStart() noexcept {
    RI_VelRow row;
    row.load(*this);
    row.warmStart();
}

void RI_ColArbiter::applyImpulseVel() noexcept {
    RI_VelRow row;
    row.load(*this);
    row.applyImpulse();
    row.store();
}

void RI_ColArbiter::applyImpulsePos() noexcept {
    RI_PosRow row;
    row.load(*this);
    // Outside the world's iterations: a body pushed here bears the latest
    // time there is, so that no row of its world takes it for unmoved.
    uint64_t clock = std::numeric_limits<uint64_t>::max();
    row.applyImpulse(clock);
    row.store(*this);
}

}  // namespace rigid_impl::dynamics
