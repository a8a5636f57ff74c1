#pragma once
// The solver record of one contact point (RI_Contact's `inner`): the point's
// lever arms, effective masses, restitution target and friction for the
// step, the impulses accumulated at the point, which carry over from step to
// step so that the solver starts from the previous step's answer, and the
// point's local anchors for the position correction.
//
// Solver records are their own list nodes (RI_SelfList): a collision
// arbiter keeps the records of its contacts, in the order of its contacts,
// in a list whose head is a spare record (`innards`). Both lists are always
// edited together, at the same position.
//
// Ownership: a record belongs to its contact for life (the contact's `inner`
// holds it) and is never pooled apart. The list links are strong, like every
// RI_SelfList; the list head holds the first record.

#include <cstdint>

#include "../util/RI_FreeList.h"
#include "../util/RI_RecordBlocks.h"
#include "../util/RI_SelfList.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::dynamics {

class RI_IContact final : public core::Object, public util::RI_SelfList<RI_IContact> {
    CORE_CLASS(RI_IContact)
    RI_BLOCK_RECORD(RI_IContact)
public:
    RI_IContact() = default;
    ~RI_IContact() override { util::ri_dropChain(next); }

    // The point relative to the first and the second body's position, in
    // world axes (set by the pre-step).
    double r1x = 0;
    double r1y = 0;
    double r2x = 0;
    double r2y = 0;
    // Effective masses along the normal and the tangent (0 when degenerate).
    double nMass = 0;
    double tMass = 0;
    // The restitution target of the normal velocity (negative or 0).
    double bounce = 0;
    // The friction coefficient in force at this point for the step.
    double friction = 0;
    // Accumulated normal (never negative after an iteration) and tangent
    // impulses.
    double jnAcc = 0;
    double jtAcc = 0;
    // Local anchors written by the contact generation: the first in the frame
    // of the body that the arbiter's `ptype` names, the second for a point
    // against a point.
    double lr1x = 0;
    double lr1y = 0;
    double lr2x = 0;
    double lr2y = 0;

    // The list fields (RI_SelfList).
    core::Ref<RI_IContact> next;
    bool _inuse = false;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;

    // These lists are emptied only by removing their elements one by one.
    void clear() noexcept {}
    void inlined_clear() noexcept {}
};

}  // namespace rigid_impl::dynamics
