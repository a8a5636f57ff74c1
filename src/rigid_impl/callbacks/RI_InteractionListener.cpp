/*
 * Enters interaction and pre listeners in the registries of their callback types and finds the
 * pairs of interned sets that depend on one listener alone. Joining registers first and announces
 * those pairs last; leaving runs the other way round. Event and option changes go through both
 * steps, while a precedence change only moves the listener within the registries. The pairs come
 * from a walk over types with a walk over each type pair's sets inside it. Both walks use static
 * scratch lists shared by all listeners, so a walk must end before another of its own kind begins.
 */
#include "rigid_impl/callbacks/RI_InteractionListener.h"

#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_CbSetPair.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Set.h"

namespace rigid_impl::callbacks {

using util::RI_Flags;

namespace {

// The partition walk over two lists sorted by `before`: pairs every element
// of `a` with every element of `b` through the three scratch lists (U: only
// in a, V: only in b, W: in both), each unordered pair once when both lists
// follow the order.
template <class E, class Before, class F>
void partitionWalk(const util::RIList<E>* a, const util::RIList<E>* b, util::RIList<E>& U, util::RIList<E>& V,
                   util::RIList<E>& W, Before before, F f) {
    const util::RINode<E>* i = a->head;
    const util::RINode<E>* j = b->head;
    // This merge finds common elements only if both lists are sorted. With a = {2,1} and b =
    // {1,2}, element 1 lands in both U and V, and the pair of 1 and 2 is then reported twice.
    while (i && j) {
        E* x = i->elt.get();
        E* y = j->elt.get();
        if (x == y) {
            W.add(x);
            i = i->next;
            j = j->next;
        } else if (before(x, y)) {
            U.add(x);
            i = i->next;
        } else {
            V.add(y);
            j = j->next;
        }
    }
    for (; i; i = i->next) U.add(i->elt.get());
    for (; j; j = j->next) V.add(j->elt.get());

    // Elements only in a meet all of b, which covers V and W at once. For a = {1,2} and b = {2,3},
    // U = {1}, V = {3} and W = {2}: this loop gives (1,2) and (1,3), the next (3,2), the last
    // (2,2). Popping also leaves the scratch lists empty for the next walk, and the reference
    // keeps the popped element alive during the calls.
    while (U.head) {
        core::Ref<E> u = U.pop_unsafe();
        for (auto* n = b->head; n; n = n->next) f(u.get(), n->elt.get());
    }
    while (V.head) {
        core::Ref<E> v = V.pop_unsafe();
        for (auto* n = W.head; n; n = n->next) f(v.get(), n->elt.get());
    }
    // The popped element is already out of W, so it meets itself once and then only those still
    // waiting. W = {4,5} gives three pairs, (4,4), (4,5) and (5,5), not four.
    while (W.head) {
        core::Ref<E> w = W.pop_unsafe();
        f(w.get(), w.get());
        for (auto* n = W.head; n; n = n->next) f(w.get(), n->elt.get());
    }
}

// Gives a pair record of the listener side back to the pair free list.
void releasePairRecord(RI_CbSetPair* p) {
    p->free();
    util::ri_pushFree(RI_CbSetPair::ri_pool, core::Ref<RI_CbSetPair>(p));
}

}  // namespace

RI_InteractionListener::RI_InteractionListener(RI_OptionType* options1, RI_OptionType* options2, int32_t event,
                                               int32_t type)
    : options1(options1), options2(options2) {
    this->type = type;
    this->event = event;
    interaction = this;
}

RI_InteractionListener::~RI_InteractionListener() = default;

// The scratch lists are local statics, built on first call, so their use does not depend on the
// order of start-up code. Sets and types have separate lists because the set walk runs while the
// type walk is still draining its own.
util::RIList_RI_CbSet& RI_InteractionListener::UCbSet() {
    static util::RIList_RI_CbSet list;
    return list;
}
util::RIList_RI_CbSet& RI_InteractionListener::VCbSet() {
    static util::RIList_RI_CbSet list;
    return list;
}
util::RIList_RI_CbSet& RI_InteractionListener::WCbSet() {
    static util::RIList_RI_CbSet list;
    return list;
}
util::RIList_RI_CbType& RI_InteractionListener::UCbType() {
    static util::RIList_RI_CbType list;
    return list;
}
util::RIList_RI_CbType& RI_InteractionListener::VCbType() {
    static util::RIList_RI_CbType list;
    return list;
}
util::RIList_RI_CbType& RI_InteractionListener::WCbType() {
    static util::RIList_RI_CbType list;
    return list;
}

// Merges the two id-ordered lists: includes {1,4} and {2,4} give 1, 2, 4, with 4 passed once
// because both cursors advance on a match. A cursor moves on only after f returns, so f must not
// change either includes list.
void RI_InteractionListener::with_union(TypeFn f) {
    const util::RINode_RI_CbType* i = options1->includes->head;
    const util::RINode_RI_CbType* j = options2->includes->head;
    while (i && j) {
        RI_CbType* x = i->elt.get();
        RI_CbType* y = j->elt.get();
        if (x == y) {
            f(x);
            i = i->next;
            j = j->next;
        } else if (y->id <= x->id) {
            f(y);
            j = j->next;
        } else {
            f(x);
            i = i->next;
        }
    }
    for (; i; i = i->next) f(i->elt.get());
    for (; j; j = j->next) f(j->elt.get());
}

void RI_InteractionListener::wake() {
    auto wakeType = [](RI_CbType* t) {
        // An interactor that carries several types of the union is woken once for each of them.
        for (auto* n = t->interactors->head; n; n = n->next) n->elt->wake();
    };
    with_union(TypeFn::ref(wakeType));
}

void RI_InteractionListener::registerWithUnion() {
    auto join = [this](RI_CbType* t) {
        t->addint(this);
        // Only a pre listener wakes the interactors here; an INTERACTION listener joins without
        // this step. The same test guards leaving and re-sorting.
        if (type == RI_Flags::id_ListenerType_PRE) {
            for (auto* n = t->interactors->head; n; n = n->next) n->elt->wake();
        }
    };
    with_union(TypeFn::ref(join));
}

void RI_InteractionListener::unregisterFromUnion() {
    auto leave = [this](RI_CbType* t) {
        t->removeint(this);
        if (type == RI_Flags::id_ListenerType_PRE) {
            for (auto* n = t->interactors->head; n; n = n->next) n->elt->wake();
        }
    };
    with_union(TypeFn::ref(leave));
}

// Registration has to come first: the search for unique pairs asks whether this listener is the
// only one for a pair, and it reads caches that addint has just invalidated.
void RI_InteractionListener::addedToSpace() {
    registerWithUnion();
    // When both options are one object, the second handler is the one kept.
    options1->handler = RI_OptionType::Handler::bind<&RI_InteractionListener::cbtype_change1>(this);
    options2->handler = RI_OptionType::Handler::bind<&RI_InteractionListener::cbtype_change2>(this);
    with_uniquesets(true);
}

void RI_InteractionListener::removedFromSpace() {
    // Announced while still registered: the pairs it alone covers until now.
    with_uniquesets(false);
    // This walks the includes as they stand now, so they must still be the ones used when joining.
    unregisterFromUnion();
    options1->handler = nullptr;
    options2->handler = nullptr;
}

void RI_InteractionListener::invalidate_precedence() {
    if (!space) return;
    auto resort = [this](RI_CbType* t) {
        // The new precedence is already stored, so the listener no longer fits its old place;
        // removal works because it goes by identity, and addint then finds the new place. The set
        // pairs are not announced again, and the option handlers stay installed.
        t->removeint(this);
        t->addint(this);
        if (type == RI_Flags::id_ListenerType_PRE) {
            for (auto* n = t->interactors->head; n; n = n->next) n->elt->wake();
        }
    };
    with_union(TypeFn::ref(resort));
}

void RI_InteractionListener::swapEvent(int32_t newEvent) { ri_rejoinWith(newEvent); }

void RI_InteractionListener::cbtype_change1(RI_CbType* t, bool included, bool added) {
    cbtype_change(options1.get(), t, included, added);
}

void RI_InteractionListener::cbtype_change2(RI_CbType* t, bool included, bool added) {
    cbtype_change(options2.get(), t, included, added);
}

void RI_InteractionListener::cbtype_change(RI_OptionType* o, RI_CbType* t, bool included, bool added) {
    // The option, the type and this listener must outlive the rejoin.
    core::Ref<RI_OptionType> keepOption(o);
    core::Ref<RI_CbType> keepType(t);
    core::Ref<RI_InteractionListener> keepSelf(this);
    // Leaving must precede the option's change. If a type were dropped from the includes first,
    // unregistering would no longer reach it and its registry would keep this listener. Rejoining
    // then registers with the changed includes and installs the handlers that leaving cleared.
    removedFromSpace();
    o->effect_change(t, included, added);
    addedToSpace();
}

void RI_InteractionListener::CbSetset(const util::RIList_RI_CbSet* a, const util::RIList_RI_CbSet* b, SetPairFn f) {
    partitionWalk(
        a, b, UCbSet(), VCbSet(), WCbSet(), [](const RI_CbSet* x, const RI_CbSet* y) { return RI_CbSet::setlt(x, y); },
        f);
}

void RI_InteractionListener::CbTypeset(const util::RIList_RI_CbType* a, const util::RIList_RI_CbType* b, TypePairFn f) {
    partitionWalk(
        a, b, UCbType(), VCbType(), WCbType(), [](const RI_CbType* x, const RI_CbType* y) { return x->id < y->id; }, f);
}

// Collects the pairs in an ordered set before telling the world about them, because several type
// pairs can lead to the same set pair. If one set S holds types 4 and 5 and both options include
// both, the type walk yields three pairs that each reach (S,S), yet it is announced once.
void RI_InteractionListener::with_uniquesets(bool fresh) {
    util::RI_Set_RI_CbSetPair* found = util::RI_Set_RI_CbSetPair::take();
    found->lt = util::RI_Set_RI_CbSetPair::Lt::of<&RI_CbSetPair::setlt>();

    auto onSets = [this, found](RI_CbSet* a, RI_CbSet* b) {
        // Registration changes mark set caches stale, so both sets are brought up to date before
        // the intersection test reads them.
        a->validate();
        b->validate();
        if (!RI_CbSet::single_intersection(a, b, this)) return;
        core::Ref<RI_CbSetPair> record = RI_CbSetPair::get(a, b);
        // A refused insert means an equal pair is already held, so this record goes straight back
        // to the free list.
        if (!found->try_insert_bool(record.get())) releasePairRecord(record.get());
    };
    auto onTypes = [&onSets](RI_CbType* x, RI_CbType* y) {
        // The set walk runs inside the type walk here, which works because each has its own
        // scratch lists.
        CbSetset(x->cbsets.get(), y->cbsets.get(), SetPairFn::ref(onSets));
    };
    CbTypeset(options1->includes.get(), options2->includes.get(), TypePairFn::ref(onTypes));

    // The announcements first, then the release: the world must not meet a
    // set that is being torn down.
    if (!found->empty()) {
        for (RI_CbSetPair* p = found->first(); p; p = found->successor(p)) {
            if (fresh)
                util::RI_CallbackSeam::freshListenerType(space, p->a, p->b);
            else
                util::RI_CallbackSeam::nullListenerType(space, p->a, p->b);
        }
    }
    // Empties the set and releases each record through the visitor, so the set goes back to its
    // pool without any pairs.
    found->clear_with(util::RI_Set_RI_CbSetPair::Visit::of<&releasePairRecord>());
    util::RI_Set_RI_CbSetPair::giveBack(found);
}

}  // namespace rigid_impl::callbacks

// Lists what this kind adds or overrides; id, type, event and precedence are listed by
// RI_Listener.
CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_InteractionListener, "rigid_impl.callbacks.RI_InteractionListener",
                  rigid_impl::callbacks::RI_Listener, [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_InteractionListener;
                      c.field("itype", &T::itype);
                      c.field("options1", &T::options1);
                      c.field("options2", &T::options2);
                      c.field("allowSleepingCallbacks", &T::allowSleepingCallbacks);
                      c.field("pure", &T::pure);
                      c.field("handleri", &T::handleri);
                      c.field("handlerp", &T::handlerp);
                      c.function("setInteractionType", &T::setInteractionType);
                      c.function("wake", &T::wake);
                      c.function("with_uniquesets", &T::with_uniquesets);
                      c.function("swapEvent", &T::swapEvent);
                      c.function("invalidate_precedence", &T::invalidate_precedence);
                      c.function("addedToSpace", &T::addedToSpace);
                      c.function("removedFromSpace", &T::removedFromSpace);
                  })
