#pragma once
// The world's record of one live interaction between the shapes of two
// bodies: a collision (RI_ColArbiter, with contact points and a contact
// solver), a sensor overlap (RI_SensorArbiter) or a fluid overlap
// (RI_FluidArbiter). The base holds what every interaction has: the two
// bodies and shapes, the pair's ids, the kind, the step stamps and flags
// through which the world decides when an interaction begins, goes on,
// sleeps and ends, the state that pre-handlers set, and the link to the
// public facade.
//
// Records are pooled by their kind (each kind's `ri_pool`) and reused for
// other pairs; the base keeps no pool. The world's narrow phase, arbiter
// pre-step and clean-up repeat the steps of `sup_assign`, `sup_retire` and
// `lazyRetire` in place where they make or release an arbiter: both forms
// have the same effects in the same order.
//
// The fields are grouped by the passes of a step that read them, for the
// collision arbiter's cache lines (see RI_ColArbiter, which tells the
// layout).
//
// While a record is assigned and not cleared it is in `b1->arbiters` and
// `b2->arbiters` once each, and `pair`, when set, points back through its
// `arb`.
//
// Ownership: from the taking of a record until its kind's `retire` gives it
// back, its taker (the world) holds one count, which the free list holds
// while the record is pooled; the bodies' and the world's lists hold counts
// of their own. `b1`, `b2`, `ws1`, `ws2` and `pair` are raw: the bodies are
// unlinked by `sup_retire` (or `lazyRetire`), the pair link is cut on both
// sides together. The two shapes stay named after release (the public
// arbiter still prints its last pair), so the record also holds them
// (`ri_shape1`, `ri_shape2`) until it serves another pair. `outer` is a back
// pointer to the public facade, cleared by the facade's destructor.

#include <cstdint>

#include "../util/RI_ElementTypes.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
}  // namespace rigid_impl::space

namespace rigid_impl::dynamics {

class RI_Arbiter : public core::Object {
    CORE_CLASS(RI_Arbiter)
public:
    // The type bits, the same bits as the interaction types' ids, so that a
    // listener's type mask is tested against them with a bitwise and.
    static constexpr int32_t COL = 1;
    static constexpr int32_t SENSOR = 2;
    static constexpr int32_t FLUID = 4;

    // Raised by `wrapper` while it makes the public facade; nothing reads it.
    static inline bool internal = false;

    // Every field null, 0 or false; the kinds then set `type` and their view.
    RI_Arbiter();
    ~RI_Arbiter() override;

    // What a running step does not read of a collision arbiter (see the
    // class comment).
    rigid::dynamics::Arbiter* outer = nullptr;
    // A chaining link that nothing reads or writes.
    RI_Arbiter* hnext = nullptr;
    // The views other than `colarb` (see below).
    RI_FluidArbiter* fluidarb = nullptr;
    RI_SensorArbiter* sensorarb = nullptr;
    // Keep `ws1` and `ws2` alive for as long as the record names them.
    core::Ref<shape::RI_Shape> ri_shape1;
    core::Ref<shape::RI_Shape> ri_shape2;

    // Read by every pass over the arbiters.
    phys::RI_Body* b1 = nullptr;
    phys::RI_Body* b2 = nullptr;
    // World stamps: the last narrow-phase visit and the last touch.
    int32_t stamp = 0;
    int32_t up_stamp = 0;
    // The pre-handlers' state bits: ACCEPT 1, IGNORE 2, ALWAYS 4.
    int32_t immState = 0;
    // From assignment to release, except while a collision arbiter has no
    // usable contact in the step; public lists show only active arbiters.
    bool active = false;
    // Released early by `lazyRetire`; the final release skips the unlinking.
    bool cleared = false;
    bool sleeping = false;
    // Made in this step for a pair whose previous arbiter was of another kind.
    bool intchange = false;
    bool presentable = false;
    // The next collision pre-step uses the continuous bias coefficients.
    bool continuous = false;
    // Judged new by the narrow phase in this step.
    bool fresh = false;
    // A collision arbiter's material mix is stale.
    bool invalidated = false;
    // The narrow phase ran the collision pre-step of this step already
    // (RI_Space::narrowPhase says when), with `prestepNone` its answer and
    // `prestepDepth` the depth of the first contact it chose; the world's
    // pre-step takes the answer instead of running it again, and the contact
    // sort the depth without reading the contact.
    bool prestepped = false;
    bool prestepNone = false;
    double prestepDepth = 0;
    shape::RI_Shape* ws1 = nullptr;
    shape::RI_Shape* ws2 = nullptr;
    space::RI_AABBPair* pair = nullptr;
    // The record itself as its kind; exactly one of `colarb`, `fluidarb`
    // and `sensorarb` is set.
    RI_ColArbiter* colarb = nullptr;
    // COL, SENSOR or FLUID, set by the kind's constructor.
    int32_t type = 0;
    // Read by the narrow phase (beside the links above) and where an arbiter
    // is made, found outside the pair pass, begins, ends, sleeps or wakes.
    // The ids of the pair's first and second shape in the world's canonical
    // order: the key by which the world finds the arbiter of a pair.
    int32_t id = 0;
    int32_t di = 0;
    // World stamps: going to sleep, and the last END queued.
    int32_t sleep_stamp = 0;
    int32_t endGenerated = 0;
    // The number of the world's callback sets that hold the arbiter.
    int32_t present = 0;

    // The public value of a type id (ArbiterType COLLISION, SENSOR or FLUID),
    // null for any other id.
    static rigid::dynamics::ArbiterType* types(int32_t type);

    // The public facade, made on the first call: a CollisionArbiter, a
    // FluidArbiter or a plain Arbiter by the kind.
    core::Ref<rigid::dynamics::Arbiter> wrapper();
    bool inactiveme() const noexcept { return !active; }
    // Active and accepted by the pre-handlers.
    bool acting() const noexcept;
    // Exchanges the two sides (a collision arbiter's shapes too).
    void swap_features() noexcept;
    // Early release from the bodies and the broadphase pair while the record
    // is still on the world's lists; with a body named, only the other
    // body's list is edited.
    void lazyRetire(space::RI_Space* s, phys::RI_Body* b = nullptr);
    // Binds the record to a pair; both shapes have bodies.
    void sup_assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di);
    // Releases the record from its bodies and pair (unless cleared).
    void sup_retire();
};

}  // namespace rigid_impl::dynamics
