#pragma once
// A world's interned set of callback types: every interactor and constraint
// of one world whose type list has the same sequence of type ids shares one
// set, which caches the listeners that can concern such objects, so that
// matching is done per set and per pair of sets (RI_CbSetPair), never per
// contact.
//
// Three caches, each in listener order (higher precedence first, then the
// larger listener id) and each rebuilt lazily when its `zip_` flag is up:
// the interaction and pre listeners registered with one of the set's types
// (the candidates that set pairs filter further), the body listeners and the
// constraint listeners whose option excludes none of the set's types. Only
// listeners of the manager's world are cached. The callback types raise the
// flags when their listener registries change (RI_CbType::addint ...); a
// change of interaction listeners also marks every pair of the set stale.
//
// Lifecycle: the world's set manager (RI_CbSetManager) interns a set the
// first time an object of its world needs that type list (`get`), the
// interactor and constraint models count their uses (`count`) and give it
// back; at a count of 0 the manager takes it out, dissolves its pairs, and
// the set is freed (`free`) and pushed on the free list `ri_pool`. A pooled
// set keeps its id. Sets lie in record blocks (RI_RecordBlocks), which grow
// by whole blocks: more type lists in use than ever before seldom reach the
// heap.
//
// Ownership: the set is shared (the manager's tree, its types' `cbsets`
// lists and the objects that use it all hold it), so its free list links
// through a strong `next`. It owns its lists, its pairs (`cbpairs`) and its
// caches. `manager` is a back pointer, set by the manager that interns the
// set and cleared by its `remove`. `free` unlinks the set from its types,
// which breaks the only cycle (type to set to type).

#include <cstdint>

#include "../util/RIList.h"
#include "../util/RI_Fn.h"
#include "../util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_CbSetManager;
}  // namespace rigid_impl::space

namespace rigid_impl::callbacks {

class RI_CbSet : public core::Object {
    RI_BLOCK_RECORD(RI_CbSet)
    CORE_CLASS(RI_CbSet)
public:
    // A new set (the pool is empty): empty lists, every cache stale, the next
    // set id.
    RI_CbSet();
    ~RI_CbSet() override;

    core::Ref<util::RIList_RI_CbType> cbTypes;
    // The interactors and constraints that use the set.
    int32_t count = 0;
    core::Ref<RI_CbSet> next;
    int32_t id;
    space::RI_CbSetManager* manager = nullptr;
    core::Ref<util::RIList_RI_CbSetPair> cbpairs;
    core::Ref<util::RIList_RI_InteractionListener> listeners;
    bool zip_listeners = true;
    core::Ref<util::RIList_RI_BodyListener> bodylisteners;
    bool zip_bodylisteners = true;
    core::Ref<util::RIList_RI_ConstraintListener> conlisteners;
    bool zip_conlisteners = true;
    core::Ref<util::RIList_RI_Interactor> interactors;
    core::Ref<util::RIList_RI_Constraint> constraints;

    // Released sets, most recent first.
    static core::Ref<RI_CbSet> ri_pool;

    void increment() noexcept { ++count; }
    // True exactly when the count was 1 (it is 0 now).
    bool decrement() noexcept { return --count == 0; }
    void invalidate_pairs();
    void invalidate_listeners();
    void validate_listeners();
    void realvalidate_listeners();
    void invalidate_bodylisteners() noexcept { zip_bodylisteners = true; }
    void validate_bodylisteners();
    void realvalidate_bodylisteners();
    void invalidate_conlisteners() noexcept { zip_conlisteners = true; }
    void validate_conlisteners();
    void realvalidate_conlisteners();
    // Rebuilds whichever of the three caches is stale.
    void validate();
    void addConstraint(constraint::RI_Constraint* c);
    void addInteractor(phys::RI_Interactor* i);
    void remConstraint(constraint::RI_Constraint* c);
    void remInteractor(phys::RI_Interactor* i);
    // Empties the caches (stale again) and the type list, leaving the types'
    // `cbsets`; count, id, manager, pairs and users stay (the callers emptied
    // them). The caller then pools the set.
    void free();
    void alloc() noexcept {}

    // The order of sets: lexicographic on the ids of their type lists, a
    // proper prefix first; equal id sequences are one set for the manager.
    static bool setlt(const RI_CbSet* a, const RI_CbSet* b) noexcept;
    // A set from the pool, or a new one, holding a copy of the list (in its
    // order) and listed in each type's `cbsets`; not interned, no count.
    static core::Ref<RI_CbSet> get(const util::RIList_RI_CbType* types);
    // Whether the listener's options accept the two sets in one orientation
    // or the other (includes meet, excludes do not).
    static bool compatible(const RI_InteractionListener* l, const RI_CbSet* a, const RI_CbSet* b);
    // The pair lookup (RI_CbSetPair::lookup), then: no listener at all /
    // exactly this listener / each listener of the event, in the pair's order.
    static bool empty_intersection(RI_CbSet* a, RI_CbSet* b);
    static bool single_intersection(RI_CbSet* a, RI_CbSet* b, const RI_InteractionListener* l);
    static void find_all(RI_CbSet* a, RI_CbSet* b, int32_t event, util::RI_Fn<void(RI_InteractionListener*)> cb);

    // Empties the free list. Registered with RI_Context.
    static void ri_clearPool() noexcept;
};

}  // namespace rigid_impl::callbacks
