/*
 * Works out which interaction listeners two callback-type sets share, and keeps the answer until
 * it is marked stale. `lookup` is the usual way in: it finds the pair or makes it with `get`,
 * lists it with both sets, and runs `validate_` if the flag is up. That rebuild intersects the two
 * sets' interaction caches as they stand and does not validate them, so both sets need
 * validate_listeners beforehand; otherwise an outdated match is stored and taken for fresh.
 */
#include "rigid_impl/callbacks/RI_CbSetPair.h"

#include "rigid_impl/callbacks/RI_CbSet.h"
#include "rigid_impl/callbacks/RI_InteractionListener.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::callbacks {

core::Ref<RI_CbSetPair> RI_CbSetPair::ri_pool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CbSetPair::ri_clearPool>()))

RI_CbSetPair::RI_CbSetPair() : listeners(core::make<util::RIList_RI_InteractionListener>()) {}

RI_CbSetPair::~RI_CbSetPair() { util::ri_dropChain(next); }

void RI_CbSetPair::ri_clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

// Does not take the pair out of the sets' `cbpairs` and leaves the flag alone; `get` raises the
// flag when the record is used again.
void RI_CbSetPair::free() {
    a = nullptr;
    b = nullptr;
    listeners->clear();
}

bool RI_CbSetPair::compatible(const RI_InteractionListener* l) const { return RI_CbSet::compatible(l, a, b); }

void RI_CbSetPair::validate() {
    if (!zip_listeners) return;
    zip_listeners = false;
    validate_();
}

void RI_CbSetPair::validate_() {
    listeners->clear();
    // Both caches stand in listener order: a listener in both is met by the
    // two cursors at once, and the cursor behind moves on.
    const util::RINode_RI_InteractionListener* i = a->listeners->head;
    // For a set paired with itself both cursors run over the same list in step, so every cached
    // listener is tested against the set on both sides.
    const util::RINode_RI_InteractionListener* j = b->listeners->head;
    // With P, Q, R, S in rank order, caches P, R, S and Q, R, S: P is passed, then Q, then R and S
    // match. Since `add` puts each in front, the result reads S, R. Once either list ends, no
    // further match is possible.
    while (i && j) {
        RI_InteractionListener* x = i->elt.get();
        RI_InteractionListener* y = j->elt.get();
        if (x == y) {
            if (compatible(x)) listeners->add(x);
            i = i->next;
            j = j->next;
        } else if (RI_Listener::setlt(x, y)) {
            i = i->next;
        } else {
            j = j->next;
        }
    }
}

bool RI_CbSetPair::empty_intersection() const noexcept { return listeners->head == nullptr; }

bool RI_CbSetPair::single_intersection(const RI_InteractionListener* l) const noexcept {
    return listeners->length == 1 && listeners->head->elt.get() == l;
}

void RI_CbSetPair::forall(int32_t event, util::RI_Fn<void(RI_InteractionListener*)> cb) const {
    for (auto* n = listeners->head; n; n = n->next) {
        // The next node is read after the callback returns, so the list must not be changed from
        // within it.
        if (n->elt->event == event) cb(n->elt.get());
    }
}

core::Ref<RI_CbSetPair> RI_CbSetPair::get(RI_CbSet* x, RI_CbSet* y) {
    core::Ref<RI_CbSetPair> p = util::ri_takeFree(ri_pool);
    // Needed for both sources: a new pair starts with the flag down, and a pooled one may have
    // been validated in its former use.
    p->zip_listeners = true;
    if (RI_CbSet::setlt(x, y)) {
        p->a = x;
        p->b = y;
    } else {
        p->a = y;
        p->b = x;
    }
    return p;
}

bool RI_CbSetPair::setlt(const RI_CbSetPair* p, const RI_CbSetPair* q) noexcept {
    // The `a` sides are compared by address, which agrees with the order as long as sets are
    // interned, so that equal type lists mean the same object.
    return RI_CbSet::setlt(p->a, q->a) || (p->a == q->a && RI_CbSet::setlt(p->b, q->b));
}

RI_CbSetPair* RI_CbSetPair::lookup(RI_CbSet* x, RI_CbSet* y) {
    // A pair is listed with both its sets, so either list is enough to search: with 2 pairs in one
    // and 40 in the other, at most 2 are looked at.
    const RI_CbSet* searched = x->cbpairs->length < y->cbpairs->length ? x : y;
    RI_CbSetPair* found = nullptr;
    for (auto* n = searched->cbpairs->head; n; n = n->next) {
        RI_CbSetPair* p = n->elt.get();
        // Accepts both orientations, so callers may pass the sets in either order.
        if ((p->a == x && p->b == y) || (p->a == y && p->b == x)) {
            found = p;
            break;
        }
    }
    if (!found) {
        core::Ref<RI_CbSetPair> made = get(x, y);
        x->cbpairs->add(made.get());
        // A set paired with itself is listed once, not twice in the same list.
        if (y != x) y->cbpairs->add(made.get());
        // The plain pointer outlives `made` because the `cbpairs` lists hold the pair. Callers
        // borrow it and must not keep it past the pair's dissolution.
        found = made.get();
    }
    if (found->zip_listeners) {
        found->zip_listeners = false;
        found->validate_();
    }
    return found;
}

}  // namespace rigid_impl::callbacks

// `a` and `b` are registered through getters, since they are raw pointers and not counted
// references.
CORE_DEFINE_CLASS(rigid_impl::callbacks::RI_CbSetPair, "rigid_impl.callbacks.RI_CbSetPair", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::callbacks::RI_CbSetPair;
                      c.property("a", [](core::Object& o) { return core::Value(static_cast<T&>(o).a); });
                      c.property("b", [](core::Object& o) { return core::Value(static_cast<T&>(o).b); });
                      c.field("next", &T::next);
                      c.field("zip_listeners", &T::zip_listeners);
                      c.field("listeners", &T::listeners);
                      c.function("free", &T::free);
                      c.function("alloc", &T::alloc);
                      c.function("invalidate", &T::invalidate);
                      c.function("validate", &T::validate);
                      c.function("validate_", &T::validate_);
                      c.function("empty_intersection", &T::empty_intersection);
                  })
