/*
 * Presents an internal chain of arbiters as a public list, swapping facades for their internal
 * twins on the way in and back again on the way out. Reads refresh the view first, then count or
 * walk the nodes whose `active` flag is set; a count and a cursor stored in the view spare
 * repeated walks. Insertions and removals test that modification is allowed, refresh, run the
 * view's hook, change the chain and then invalidate the view. `reverse_flag` decides which end of
 * the chain each public operation means. A startup hook at the end makes the immutable lists that
 * callbacks show.
 */
#include "rigid/dynamics/ArbiterList.h"

#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid_impl/util/RI_CallbackSeam.h"
#include "rigid_impl/util/RI_Facade.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_Arbiter;

RI_Arbiter* ArbiterListTraits::toInternal(Arbiter* a) {
    if (!a->ri_inner) throw core::Error("Error: This Arbiter has no internal arbiter; arbiters are made by the engine");
    // The pointer is borrowed: the facade's `ri_inner` keeps the ownership.
    return a->ri_inner.get();
}

int32_t ArbiterList::ri_gl() {
    View& v = view();
    v.valmod();
    // `zip_length` marks the stored count as stale. It is lowered here and the count restarts from
    // 0, so later calls return the number without a walk until the flag is raised again.
    if (v.zip_length) {
        v.zip_length = false;
        v.user_length = 0;
        for (Node* n = v.inner->head; n; n = n->next)
            if (n->elt->active) ++v.user_length;
    }
    return v.user_length;
}

void ArbiterList::ri_vm() { view().valmod(); }

bool ArbiterList::has(const ElementRef& x) {
    ri_vm();
    return view().inner->has(twinOf(x, "has"));
}

namespace {

// The node of the shown arbiter at `index` (counting shown arbiters only),
// through the view's cursor, which always rests on a shown arbiter; null
// when the list holds fewer shown arbiters than its stored count says.
rigid_impl::util::RINode_RI_Arbiter* shownAt(rigid_impl::util::RI_ArbiterList& v, int32_t index) {
    auto shownFrom = [](rigid_impl::util::RINode_RI_Arbiter* n) {
        while (n && !n->elt->active) n = n->next;
        return n;
    };
    // The cursor only moves forward, so an index behind it, or a cursor that ran off the end,
    // means starting again at the first shown node. With the cursor at 3, index 5 takes two steps,
    // while index 1 restarts at 0 and takes one.
    if (index < v.at_index || !v.at_ite) {
        v.at_index = 0;
        v.at_ite = shownFrom(v.inner->head);
    }
    while (v.at_ite && v.at_index != index) {
        ++v.at_index;
        v.at_ite = shownFrom(v.at_ite->next);
    }
    return v.at_ite;
}

}  // namespace

ArbiterList::ElementRef ArbiterList::at(int32_t index) {
    ri_vm();
    View& v = view();
    // At most two tries. With a stored count of 3 but only two arbiters still active, index 0 of a
    // reversed list asks for position 2 and gets null; after the recount the length is 2 and
    // position 1 answers.
    for (int attempt = 0;; ++attempt) {
        const int32_t length = ri_gl();
        if (index < 0 || index >= length)
            throw core::Error("Error: Index " + core::formatInt(index) + " is out of bounds of ArbiterList of length " +
                              core::formatInt(length));
        const int32_t i = v.reverse_flag ? length - 1 - index : index;
        if (Node* n = shownAt(v, i)) return n->elt->wrapper();
        // An arbiter stopped being shown since the last count: count again.
        if (attempt > 0) throw core::Error("Error: ArbiterList changed while it was read");
        v.modified();
    }
}

bool ArbiterList::insertAt(const ElementRef& x, bool atFarEnd, const char* what) {
    View& v = view();
    v.modify_test();
    ri_vm();
    RI_Arbiter* twin = twinOf(x, what);
    // The adder can refuse the arbiter; nothing has been linked yet, so a refusal leaves the chain
    // as it was.
    if (v.adder && !v.adder(x.get())) return false;
    if (atFarEnd) {
        // The node at the position of the last shown arbiter, counted over
        // every node.
        if (!v.push_ite) v.push_ite = empty() ? nullptr : v.inner->iterator_at(ri_gl() - 1);
        v.push_ite = v.inner->insert(v.push_ite, twin);
    } else {
        v.inner->add(twin);
    }
    v.invalidate();
    // Runs last, so that the hook finds the arbiter already linked and the view invalidated.
    if (v.post_adder) v.post_adder(x.get());
    return true;
}

// In plain order the back of the list is the chain's far end; in a reversed list it is the head,
// so push and unshift trade ends.
bool ArbiterList::push(const ElementRef& x) { return insertAt(x, !view().reverse_flag, "push"); }
bool ArbiterList::unshift(const ElementRef& x) { return insertAt(x, view().reverse_flag, "unshift"); }

ArbiterList::ElementRef ArbiterList::removeAt(bool lastNode, const char* what) {
    View& v = view();
    v.modify_test();
    ri_vm();
    if (!v.inner->head) throw core::Error(std::string("Error: Cannot ") + what + " from an empty ArbiterList");
    core::Ref<RI_Arbiter> e;
    Node* pre = nullptr;
    if (lastNode) {
        // Unlinking the last node would leave a cursor standing on it.
        if (v.at_ite && !v.at_ite->next) v.at_ite = nullptr;
        const int32_t n = ri_gl();
        pre = n <= 1 ? nullptr : v.inner->iterator_at(n - 2);
        e = (pre ? pre->next : v.inner->head)->elt;
    } else {
        e = v.inner->head->elt;
    }
    // The list may have been the element's last owner.
    ElementRef shown = e->wrapper();
    // The hook runs while the arbiter is still linked. With `dontremove` set the unlinking is
    // skipped, yet the hook has run and the arbiter is still returned.
    if (v.subber) v.subber(shown.get());
    if (!v.dontremove) {
        if (lastNode)
            v.inner->erase(pre);
        else
            v.inner->pop();
    }
    v.invalidate();
    return shown;
}

ArbiterList::ElementRef ArbiterList::pop() { return removeAt(!view().reverse_flag, "pop"); }
ArbiterList::ElementRef ArbiterList::shift() { return removeAt(view().reverse_flag, "shift"); }

bool ArbiterList::remove(const ElementRef& x) {
    View& v = view();
    v.modify_test();
    ri_vm();
    RI_Arbiter* twin = twinOf(x, "remove");
    // An arbiter that is not in the chain is reported as false before the hook can hear of it.
    if (!v.inner->has(twin)) return false;
    if (v.subber) v.subber(x.get());
    if (!v.dontremove) v.inner->remove(twin);
    v.invalidate();
    return true;
}

void ArbiterList::clear() {
    // Both branches come down to `removeAt(false, ...)`, which takes the head node and so needs no
    // walk to the tail. The loop ends when no shown arbiter is left; unshown ones standing ahead
    // of a shown one are removed on the way.
    const bool reversed = view().reverse_flag;
    while (!empty()) {
        if (reversed)
            pop();
        else
            shift();
    }
}

core::Ref<ArbiterIterator> ArbiterList::iterator() {
    ri_vm();
    return ArbiterIterator::get(this);
}

core::Ref<ArbiterList> ArbiterList::copy(bool deep) {
    if (deep) throw core::Error("Error: ArbiterList has no deep copy; copy it without `deep`");
    auto result = core::make<ArbiterList>();
    // The new list holds the same arbiters, not duplicates of them, and leaves out those not shown
    // at the time.
    for (auto it = iterator(); it->hasNext();) result->push(it->next());
    return result;
}

}  // namespace rigid::dynamics

// Callbacks show their arbiters through a read-only list of this class
// (RI_CallbackSeam), whose internal list the callback rebinds.
RI_AT_STARTUP(rigid_impl::util::RI_CallbackSeam::arbiterList =
                  [](rigid_impl::util::RI_ArbiterList*& view) -> core::Ref<core::Object> {
    core::Ref<rigid::dynamics::ArbiterList> list = core::make<rigid::dynamics::ArbiterList>();
    // `view` receives a bare pointer into the list, so the returned reference has to be kept for
    // as long as the view is used.
    view = list->ri_inner.get();
    view->immutable = true;
    return list;
})

CORE_DEFINE_CLASS(rigid::dynamics::ArbiterList, "rigid.dynamics.ArbiterList", core::Object)
CORE_DEFINE_CLASS(rigid::dynamics::ArbiterIterator, "rigid.dynamics.ArbiterIterator", core::Object)
RI_FACADE_MAKER(rigid::dynamics::ArbiterList)
