#pragma once
// The interaction and pre listeners of one unordered pair of interned
// callback-type sets (possibly one set twice): those that both sets cache
// and whose options accept the two sides in one orientation or the other.
// The world asks a pair whenever two interactors meet (pre listeners in the
// narrow phase, BEGIN and END in the arbiter pre-step, ONGOING at the end of
// the step) and filters the answer by event, interaction type and kind
// itself; the listener side asks whether a listener is a pair's only one.
//
// `listeners` stands in ascending listener order (lower precedence first,
// then the smaller id): the reverse of every other listener list, because
// the rebuild pushes each match on the front while it walks the two sets'
// caches in listener order. It is rebuilt lazily: a change of either set's
// interaction cache marks it stale (`zip_listeners`, through the set's
// `invalidate_pairs`), and the next lookup rebuilds it from the sets' caches
// as they stand.
//
// Lifecycle: made by the first lookup of two interned sets and listed in
// both sets' `cbpairs` (once for a set paired with itself); dissolved when
// either set leaves its manager (RI_CbSetManager::remove), then pushed on
// the free list `ri_pool`. The listener side also makes short-lived records
// of the same class as keys of a red-black set; those are never listed.
//
// Pairs lie in record blocks (RI_RecordBlocks), which grow by whole blocks:
// a world whose sets meet in more pairs than ever before seldom reaches the
// heap for one.
//
// Ownership: a pair is shared by the two sets' `cbpairs`, so its free list
// links through a strong `next`. `a` and `b` are back pointers to the sets
// that own the pair, cleared by `free` when the pair is dissolved.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_Fn.h"
#include "../util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::callbacks {

class RI_CbSetPair : public core::Object {
    RI_BLOCK_RECORD(RI_CbSetPair)
    CORE_CLASS(RI_CbSetPair)
public:
    // A new pair (the pool is empty): no sets, fresh, an empty list.
    RI_CbSetPair();
    ~RI_CbSetPair() override;

    // The lesser of the two sets by RI_CbSet::setlt, and the other.
    RI_CbSet* a = nullptr;
    RI_CbSet* b = nullptr;
    core::Ref<RI_CbSetPair> next;
    bool zip_listeners = false;
    core::Ref<util::RIList_RI_InteractionListener> listeners;

    // Released pairs, most recent first.
    static core::Ref<RI_CbSetPair> ri_pool;

    // Forgets the two sets and empties the list; the caller pools the pair.
    void free();
    void alloc() noexcept { zip_listeners = true; }
    bool compatible(const RI_InteractionListener* l) const;
    void invalidate() noexcept { zip_listeners = true; }
    void validate();
    // Rebuilds `listeners` from the two sets' interaction caches.
    void validate_();
    // The answers below read `listeners` as it stands (no rebuild).
    bool empty_intersection() const noexcept;
    bool single_intersection(const RI_InteractionListener* l) const noexcept;
    // Calls cb with each listener of the event, from the head.
    void forall(int32_t event, util::RI_Fn<void(RI_InteractionListener*)> cb) const;

    // A pair from the pool, or a new one, stale, with `a` the lesser of the
    // two sets; neither listed with the sets nor validated.
    static core::Ref<RI_CbSetPair> get(RI_CbSet* x, RI_CbSet* y);
    // Orders pairs by `a`, and by `b` when both have the same `a`.
    static bool setlt(const RI_CbSetPair* p, const RI_CbSetPair* q) noexcept;
    // The pair lookup: the pair of two sets, found in the shorter of their
    // `cbpairs` lists or made and listed with both, rebuilt when stale.
    static RI_CbSetPair* lookup(RI_CbSet* x, RI_CbSet* y);

    // Empties the free list. Registered with RI_Context.
    static void ri_clearPool() noexcept;
};

}  // namespace rigid_impl::callbacks
