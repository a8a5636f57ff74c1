#pragma once
// What the narrow phase reads of a candidate pair beyond the pair's shapes
// and bodies, asked for by a walk over the pairs some places ahead of their
// turn. Each stage reads only lines that the one before asked for, so a walk
// calls them at decreasing distances: the arbiter's base (its stamps, flags
// and kind); then, once the shapes and that base are in, the shapes'
// interaction filters and the lines of a collision arbiter that the contact
// renewal and the pre-step read and write; then, once the bodies are in, the
// first body's constraint list, the links that the search for an interaction
// group follows, the bodies' solver masses and the head of the arbiter's
// solver records.

#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace rigid_impl::space {

inline void narrowAheadArbiter(const dynamics::RI_Arbiter* arb) noexcept {
    if (!arb) return;
    __builtin_prefetch(&arb->stamp);
    __builtin_prefetch(&arb->immState);
    __builtin_prefetch(&arb->colarb);
}

inline void narrowAheadRecords(const shape::RI_Shape* s1, const shape::RI_Shape* s2,
                               const dynamics::RI_Arbiter* arb) noexcept {
    __builtin_prefetch(s1->filter.get());
    __builtin_prefetch(s2->filter.get());
    if (!arb) return;
    const dynamics::RI_ColArbiter* col = arb->colarb;
    if (!col) return;
    // The fields from `s1` to `stat`, a line apart.
    __builtin_prefetch(&col->s1);
    __builtin_prefetch(&col->ny);
    __builtin_prefetch(&col->biasCoef);
    __builtin_prefetch(&col->stat);
    // Without PRE listeners the narrow phase runs the arbiter's pre-step
    // too, which writes the solver fields after `stat` and reads the mixed
    // properties before `s1`.
    __builtin_prefetch(&col->restitution);
    __builtin_prefetch(&col->kMassa);
    __builtin_prefetch(&col->rn2a);
    __builtin_prefetch(&col->k2y);
    __builtin_prefetch(&col->hc2);
    __builtin_prefetch(&col->pre_dt);
}

inline void narrowAheadBodies(const phys::RI_Body* b1, const phys::RI_Body* b2,
                              const dynamics::RI_Arbiter* arb) noexcept {
    __builtin_prefetch(b1->constraints.get());
    __builtin_prefetch(&b1->group);
    __builtin_prefetch(&b1->compound);
    // What the arbiter's pre-step reads besides: the bodies' solver masses
    // and kinematic velocities, and the head of the solver records' list.
    __builtin_prefetch(&b1->smass);
    __builtin_prefetch(&b2->smass);
    if (!arb) return;
    if (const dynamics::RI_ColArbiter* col = arb->colarb) __builtin_prefetch(&col->innards->next);
}

}  // namespace rigid_impl::space
