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
#include <limits>
#include <utility>

#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiterRows.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Flags.h"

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
