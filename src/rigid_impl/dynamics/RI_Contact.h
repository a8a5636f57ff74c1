#pragma once
// One contact point of a collision arbiter: where the point is, how far the
// two shapes are apart there, which feature pair produced it (`hash`), the
// step in which it was last produced, whether it takes part in the current
// step, and its solver terms (`inner`, RI_IContact).
//
// Contacts are their own list nodes (RI_SelfList): a collision arbiter keeps
// its contacts in a list whose head is a spare contact (`contacts`), and the
// public contact list (rigid::dynamics::ContactList) is a view over such a
// head. A contact produced again in a later step with the same hash is the
// same contact, so its accumulated impulses carry over; one that is not
// produced again for `rigid::Config::arbiterExpirationDelay` steps goes back
// to the free list.
//
// Ownership: contacts are shared records (a list head, the free list and a
// public facade may hold one), so `next` is strong; the head holds the first
// contact and the free list `ri_pool` its top. `arbiter` is a back pointer to
// the owning collision arbiter, cleared by `free` when the contact leaves it.
// `outer` is a back pointer to the public contact, cleared by the facade's
// destructor. The contact owns its position view, whose hook it clears when
// it goes.
//
// Layout: a step meets its contacts through their arbiters, in list order,
// so each pass's first read of a contact's line waits for memory. The record
// is aligned to a cache line and holds its solver terms, so that what a step
// reads of a contact lies on three adjacent lines. The first holds what the
// contact test and the choice of contacts read (the list link, stamp, hash,
// flags and the point); the second the depth and the local anchors (the
// first fields of `inner`), so that the contact test, the first pass of a
// step to touch the record, writes two adjacent lines only; the rest of
// the second and the third the solver terms, which the narrow phase's
// pre-step writes and the row loads read, then the restitution copy. What
// no pass of a step reads fills the fourth. The passes that ask for a
// contact's lines ahead name the last field they want (RI_SpaceSolver.cpp,
// RI_CollideContact.cpp).

#include <cstdint>

#include "../util/RI_FreeList.h"
#include "../util/RI_PublicSeams.h"
#include "../util/RI_RecordBlocks.h"
#include "../util/RI_SelfList.h"
#include "RI_IContact.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::dynamics {

class RI_Arbiter;

class alignas(64) RI_Contact final : public core::Object, public util::RI_SelfList<RI_Contact> {
    CORE_CLASS(RI_Contact)
    RI_BLOCK_RECORD(RI_Contact)
public:
    RI_Contact();
    ~RI_Contact() override;

    // The list link (RI_SelfList).
    core::Ref<RI_Contact> next;
    // The arbiter's stamp at the last injection of this point.
    int32_t stamp = 0;
    // The key of the feature pair that produced the point.
    int32_t hash = 0;
    // Produced in the arbiter's current step (its `stamp` equals the
    // arbiter's), as the arbiter's clean-up or pre-step last found.
    bool active = false;
    // Left out of the velocity solution when the arbiter has two active
    // points; kept in the position correction.
    bool posOnly = false;
    // Made by its latest injection (false: an existing contact was renewed).
    bool fresh = false;
    // The world position of the point, written by each injection.
    double px = 0;
    double py = 0;
    // The signed separation at the point (negative while overlapping).
    double dist = 0;
    RI_IContact inner;
    // The arbiter's restitution, copied at each pre-step that uses the point.
    double elasticity = 0;

    // What no pass of a step reads.
    rigid::dynamics::Contact* outer = nullptr;
    core::Ref<rigid::geom::Vec2> wrap_position;
    RI_Arbiter* arbiter = nullptr;
    // The list fields of a head (RI_SelfList) and the element's mark.
    bool _inuse = false;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;

    // Raised while `wrapper` makes the public contact; nothing reads it.
    static inline bool internal = false;
    // The free list, threaded through `next`.
    static core::Ref<RI_Contact> ri_pool;

    // The public contact, made on the first call and kept.
    core::Ref<rigid::dynamics::Contact> wrapper();
    // Makes `wrap_position`, a read-only public view of (px, py).
    void getposition();
    void position_validate();
    // True when the point takes no part in the step: not active, or without
    // an arbiter, or its arbiter is not active.
    bool inactiveme() const noexcept;
    void alloc() noexcept {}
    void free() noexcept { arbiter = nullptr; }

    // These lists are emptied only by removing their elements one by one.
    void clear() noexcept {}
    void inlined_clear() noexcept {}

    // The free list's top contact (its `next` cleared), or a new one.
    static core::Ref<RI_Contact> take();
    // `free`, then onto the free list; the contact was unlinked before.
    static void giveBack(const core::Ref<RI_Contact>& c);
    static void clearPool() noexcept;
};

static_assert(sizeof(RI_Contact) == 256, "a contact fills four cache lines");

}  // namespace rigid_impl::dynamics
