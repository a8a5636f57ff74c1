/*
 * Narrows the listener registries of callback types down to those that can concern one set of
 * types. `get` builds a set and lists it with its types, so that a later registry change can raise
 * the set's flags; the validate methods then merge the registries of the set's types into its
 * caches, and questions about two sets go on to RI_CbSetPair::lookup. Reading a set's cache does
 * not rebuild it: a caller validates first, and before a pair query it validates the interaction
 * cache of both sets. `free` undoes `get` and leaves every flag up for the next use of the record.
 */
#include "rigid_impl/callbacks/RI_CbSet.h"

#include "rigid_impl/RI_ID.h"
#include "rigid_impl/callbacks/RI_BodyListener.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/callbacks/RI_ConstraintListener.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/callbacks/RI_OptionType.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/space/RI_CbSetManager.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::callbacks {

core::Ref<RI_CbSet> RI_CbSet::ri_pool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CbSet::ri_clearPool>()))

namespace {

// Merges the registries `registry` of every type of `types` (each in listener
// order) into `cache` in one pass per type, keeping listener order and each
// listener once; `accept` decides whether a listener not cached yet is taken.
template <class L, class Accept>
void mergeRegistries(util::RIList<L>& cache, const util::RIList_RI_CbType& types,
                     core::Ref<util::RIList<L>> RI_CbType::*registry, Accept accept) {
    // The passes below only add, so a listener that has left every registry disappears from the
    // cache by this clearing alone.
    cache.clear();
    for (auto* tn = types.head; tn; tn = tn->next) {
        // Each type starts again at the front of the cache. `pre` is the node just before `cur`,
        // or null at the front, and neither moves back within a pass, because cache and registry
        // stand in the same order.
        typename util::RIList<L>::Node* pre = nullptr;
        typename util::RIList<L>::Node* cur = cache.head;
        for (auto* xn = (tn->elt.get()->*registry)->head; xn; xn = xn->next) {
            L* x = xn->elt.get();
            // Skips the cached listeners that rank before x. With P, Q, R in rank order, a cache
            // of P, R and a registry of Q, R: the cursor passes P and stops at R, Q goes in after
            // P, then R is found cached already, which leaves P, Q, R.
            while (cur && cur->elt.get() != x && RI_Listener::setlt(cur->elt.get(), x)) {
                pre = cur;
                cur = cur->next;
            }
            if (cur && cur->elt.get() == x) {
                pre = cur;
                cur = cur->next;
                continue;
            }
            // A listener registered twice with one type stands twice in that
            // registry, right after itself: cached once all the same.
            if (pre && pre->elt.get() == x) continue;
            // After an insertion `pre` is the new node and `cur` is still the one behind it, so
            // the next x is placed correctly. A refused listener moves nothing, and is asked about
            // again if another type lists it too.
            if (accept(x)) pre = cache.insert(pre, x);
        }
    }
}

}  // namespace

// The lists made here stay with the record: `free` empties some of them but replaces none, so a
// pooled set comes back with the same list objects.
RI_CbSet::RI_CbSet()
    : cbTypes(core::make<util::RIList_RI_CbType>()),
      id(RI_ID::CbSet()),
      cbpairs(core::make<util::RIList_RI_CbSetPair>()),
      listeners(core::make<util::RIList_RI_InteractionListener>()),
      bodylisteners(core::make<util::RIList_RI_BodyListener>()),
      conlisteners(core::make<util::RIList_RI_ConstraintListener>()),
      interactors(core::make<util::RIList_RI_Interactor>()),
      constraints(core::make<util::RIList_RI_Constraint>()) {}

RI_CbSet::~RI_CbSet() {
    // A long free list goes one record at a time, not by recursion.
    util::ri_dropChain(next);
}

void RI_CbSet::ri_clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_CbSet::invalidate_pairs() {
    for (auto* n = cbpairs->head; n; n = n->next) n->elt->invalidate();
}

// The pairs' lists are drawn from this cache, so they have to go stale with it; raising the flag
// alone would leave lookups answering from old matches.
void RI_CbSet::invalidate_listeners() {
    zip_listeners = true;
    invalidate_pairs();
}

void RI_CbSet::validate_listeners() {
    if (!zip_listeners) return;
    zip_listeners = false;
    realvalidate_listeners();
}

void RI_CbSet::realvalidate_listeners() {
    // A set without a manager has no world, and then every listener is refused and the cache ends
    // up empty. The manager must therefore be in place before the first validation, or the empty
    // result stands until the flag is raised again.
    space::RI_Space* world = manager ? manager->space : nullptr;
    // Options are not tested here, unlike in the two rebuilds below: an interaction listener has
    // one option for each side, which can be judged only when both sets are known (see
    // `compatible`).
    mergeRegistries(*listeners, *cbTypes, &RI_CbType::listeners,
                    [world](const RI_InteractionListener* x) { return world && x->space == world; });
}

void RI_CbSet::validate_bodylisteners() {
    if (!zip_bodylisteners) return;
    zip_bodylisteners = false;
    realvalidate_bodylisteners();
}

void RI_CbSet::realvalidate_bodylisteners() {
    space::RI_Space* world = manager ? manager->space : nullptr;
    const util::RIList_RI_CbType* types = cbTypes.get();
    mergeRegistries(*bodylisteners, *cbTypes, &RI_CbType::bodylisteners, [world, types](const RI_BodyListener* x) {
        // The excludes are held against the whole type list, not just the type whose registry is
        // being read: a listener registered with type 3 that excludes type 8 is cached for a set
        // of types 3 and 4, but not for one of 3 and 8.
        return !RI_OptionType::nonemptyintersection(types, x->options->excludes.get()) && world && x->space == world;
    });
}

void RI_CbSet::validate_conlisteners() {
    if (!zip_conlisteners) return;
    zip_conlisteners = false;
    realvalidate_conlisteners();
}

void RI_CbSet::realvalidate_conlisteners() {
    space::RI_Space* world = manager ? manager->space : nullptr;
    const util::RIList_RI_CbType* types = cbTypes.get();
    mergeRegistries(*conlisteners, *cbTypes, &RI_CbType::conlisteners, [world, types](const RI_ConstraintListener* x) {
        return !RI_OptionType::nonemptyintersection(types, x->options->excludes.get()) && world && x->space == world;
    });
}

void RI_CbSet::validate() {
    validate_listeners();
    validate_bodylisteners();
    validate_conlisteners();
}

void RI_CbSet::addConstraint(constraint::RI_Constraint* c) { constraints->add(c); }
// The interactor keeps its node while this is its set.
void RI_CbSet::addInteractor(phys::RI_Interactor* i) { interactors->addKept(i, i->cbSet.get() == this, i->cbSetNode); }
void RI_CbSet::remConstraint(constraint::RI_Constraint* c) { constraints->remove(c); }
// `i->cbSet` is compared at the time of the call, so the interactor must still point at this set
// for its kept node to count as belonging here.
void RI_CbSet::remInteractor(phys::RI_Interactor* i) {
    interactors->removeKept(i, i->cbSet.get() == this, i->cbSetNode);
}

void RI_CbSet::free() {
    listeners->clear();
    bodylisteners->clear();
    conlisteners->clear();
    // A pooled set may come back with other types, so its emptied caches must not pass for valid
    // ones.
    zip_listeners = true;
    zip_bodylisteners = true;
    zip_conlisteners = true;
    // The types' lists hold the set too: keep it alive until the last one lets go.
    core::Ref<RI_CbSet> keep(this);
    // Popping first makes the loop end even though each step edits another object's list; `t`
    // holds the type while its `cbsets` is changed.
    while (cbTypes->head) {
        core::Ref<RI_CbType> t = cbTypes->pop_unsafe();
        t->cbsets->remove(this);
    }
}

// Walks both lists in step and decides at the first id that differs: 3, 5 comes before 3, 7.
// Position counts, so 3, 5 and 5, 3 are different sets.
bool RI_CbSet::setlt(const RI_CbSet* a, const RI_CbSet* b) noexcept {
    const util::RINode_RI_CbType* i = a->cbTypes->head;
    const util::RINode_RI_CbType* j = b->cbTypes->head;
    for (; i && j; i = i->next, j = j->next) {
        const int32_t ia = i->elt->id;
        const int32_t ib = j->elt->id;
        if (ia != ib) return ia < ib;
    }
    // One list has run out with no difference found. Only a shorter `a` is less: 3 comes before 3,
    // 5, while equal lists give false both ways.
    return !i && j;
}

core::Ref<RI_CbSet> RI_CbSet::get(const util::RIList_RI_CbType* types) {
    core::Ref<RI_CbSet> set = util::ri_takeFree(ri_pool);
    util::RINode_RI_CbType* last = nullptr;
    for (auto* n = types->head; n; n = n->next) {
        // Inserting after the last node keeps the order of `types`, on which `setlt` depends;
        // `add` would put each type in front and reverse it.
        last = set->cbTypes->insert(last, n->elt.get());
        // Through this entry the type reaches the set when its listeners change. Without it the
        // set's caches would never be marked stale.
        n->elt->cbsets->add(set.get());
    }
    return set;
}

bool RI_CbSet::compatible(const RI_InteractionListener* l, const RI_CbSet* a, const RI_CbSet* b) {
    const RI_OptionType* o1 = l->options1.get();
    const RI_OptionType* o2 = l->options2.get();
    return (o1->compatible(a->cbTypes.get()) && o2->compatible(b->cbTypes.get())) ||
           (o2->compatible(a->cbTypes.get()) && o1->compatible(b->cbTypes.get()));
}

// Not a pure query: the lookup makes and lists the pair if the two sets have none yet, and
// rebuilds it when stale.
bool RI_CbSet::empty_intersection(RI_CbSet* a, RI_CbSet* b) { return RI_CbSetPair::lookup(a, b)->listeners->empty(); }

bool RI_CbSet::single_intersection(RI_CbSet* a, RI_CbSet* b, const RI_InteractionListener* l) {
    const util::RIList_RI_InteractionListener& found = *RI_CbSetPair::lookup(a, b)->listeners;
    return found.length == 1 && found.head->elt.get() == l;
}

// The callback runs while the pair's list is being walked, so it must not cause a rebuild of that
// same pair.
void RI_CbSet::find_all(RI_CbSet* a, RI_CbSet* b, int32_t event, util::RI_Fn<void(RI_InteractionListener*)> cb) {
    RI_CbSetPair::lookup(a, b)->forall(event, cb);
}

}  // namespace rigid_impl::callbacks

// The registered names are plain strings, so renaming a member leaves them as they were. The raw
// back pointer `manager` is not registered.
CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_CbSet, "rigid_impl.callbacks.RI_CbSet", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_CbSet;
                      c.field("cbTypes", &T::cbTypes);
                      c.field("count", &T::count);
                      c.field("next", &T::next);
                      c.field("id", &T::id);
                      c.field("cbpairs", &T::cbpairs);
                      c.field("listeners", &T::listeners);
                      c.field("zip_listeners", &T::zip_listeners);
                      c.field("bodylisteners", &T::bodylisteners);
                      c.field("zip_bodylisteners", &T::zip_bodylisteners);
                      c.field("conlisteners", &T::conlisteners);
                      c.field("zip_conlisteners", &T::zip_conlisteners);
                      c.field("interactors", &T::interactors);
                      c.field("constraints", &T::constraints);
                      c.function("increment", &T::increment);
                      c.function("decrement", &T::decrement);
                      c.function("invalidate_pairs", &T::invalidate_pairs);
                      c.function("invalidate_listeners", &T::invalidate_listeners);
                      c.function("validate_listeners", &T::validate_listeners);
                      c.function("realvalidate_listeners", &T::realvalidate_listeners);
                      c.function("invalidate_bodylisteners", &T::invalidate_bodylisteners);
                      c.function("validate_bodylisteners", &T::validate_bodylisteners);
                      c.function("realvalidate_bodylisteners", &T::realvalidate_bodylisteners);
                      c.function("invalidate_conlisteners", &T::invalidate_conlisteners);
                      c.function("validate_conlisteners", &T::validate_conlisteners);
                      c.function("realvalidate_conlisteners", &T::realvalidate_conlisteners);
                      c.function("validate", &T::validate);
                      c.function("free", &T::free);
                      c.function("alloc", &T::alloc);
                  })
