#pragma once
// What the world knows about one pair of interactors for which listeners
// exist: the arbiters in play between their descendants (the world raises
// BEGIN when the first arbiter of a listener's kind joins and END when the
// last one leaves, and reports ONGOING while the set holds arbiters) and the
// cached answers of the pair's pre listeners, one per interaction kind.
//
// A set is keyed by the smaller (`id`, `int1`) and the larger (`di`, `int2`)
// of the two interactor ids and listed in both interactors' `cbsets`, where
// RI_Interactor::get finds it, and in the world's `callbackset_list`, a
// list of sets linked through their own `next` (RI_SelfList) under a head
// set. Lifecycle: taken with `get` (from the free list `ri_pool`, or new)
// and registered by the world; dropped by the world when its last arbiter
// leaves (`lazydel`: out of the interactors' lists, still in the world's);
// released by the world's closing pass of a step (`free`, onto the pool).
// The world's list is never cleared through `clear`, which does nothing.
// Sets lie in record blocks (RI_RecordBlocks), which grow by whole blocks:
// more pairs with listeners than ever before seldom reach the heap.
//
// Ownership: a set is shared (both interactors' lists and the world's list
// hold it; a queued callback record may hold it too), so `next` is strong.
// `int1` and `int2` are back pointers: the world takes the set out of both
// interactors' lists before either goes, and `free` clears them. The set
// owns its `arbiters` list, made once and kept across reuse; the arbiters
// in it are held by their bodies and the world.

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_ElementTypes.h"
#include "../util/RI_RecordBlocks.h"
#include "../util/RI_SelfList.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {

class RI_CallbackSet : public core::Object, public util::RI_SelfList<RI_CallbackSet> {
    RI_BLOCK_RECORD(RI_CallbackSet)
    CORE_CLASS(RI_CallbackSet)
public:
    // Every field zero, null or false; a new empty `arbiters` list.
    RI_CallbackSet();
    ~RI_CallbackSet() override;

    // The smaller and the larger interactor id; -1 while free.
    int32_t id = 0;
    int32_t di = 0;
    phys::RI_Interactor* int1 = nullptr;
    phys::RI_Interactor* int2 = nullptr;
    // Most recent first.
    core::Ref<util::RIList_RI_Arbiter> arbiters;
    // The pre listeners' cached answer per kind (ImmState bits) and the step
    // at which they were last asked.
    int32_t COLLISIONstate = 0;
    int32_t COLLISIONstamp = 0;
    int32_t SENSORstate = 0;
    int32_t SENSORstamp = 0;
    int32_t FLUIDstate = 0;
    int32_t FLUIDstamp = 0;
    core::Ref<RI_CallbackSet> next;
    bool _inuse = false;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;
    bool freed = false;
    bool lazydel = false;

    // Released sets, most recent first.
    static core::Ref<RI_CallbackSet> ri_pool;

    // A set in use for the two interactors (`int1` the one with the smaller
    // id, i2 on equal ids); the caller registers it with the world.
    static core::Ref<RI_CallbackSet> get(phys::RI_Interactor* i1, phys::RI_Interactor* i2);
    // Start values: the three states ACCEPT, the stamps 0, not freed.
    void alloc();
    // Forgets the interactors (ids -1) and marks the set freed; `arbiters`
    // is left as it is (empty). The caller pools the set.
    void free();
    // False when the arbiter is in the list already; else pushed in front.
    bool add_arb(dynamics::RI_Arbiter* a);
    bool try_remove_arb(dynamics::RI_Arbiter* a);
    void remove_arb(dynamics::RI_Arbiter* a) { (void)try_remove_arb(a); }
    // Whether no arbiter's type shares a bit with the mask.
    bool empty_arb(int32_t type) const noexcept;
    bool really_empty() const noexcept { return arbiters->head == nullptr; }
    // Whether every arbiter sleeps (true for none).
    bool sleeping() const noexcept;
    // The world's list is emptied only by its own passes.
    void clear() noexcept {}
    void inlined_clear() noexcept {}

    // Empties the free list. Registered with RI_Context.
    static void ri_clearPool() noexcept;
};

}  // namespace rigid_impl::space
