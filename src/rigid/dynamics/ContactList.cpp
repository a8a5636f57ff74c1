/*
 * Shows a chain of contacts, linked through their own `next` pointers, as a public list. Only
 * contacts for which `inactiveme` is false count for length and index, with the count and a
 * forward cursor stored in the view. Insertions are checked and then refused, whereas removals do
 * unlink contacts, running the view's hook first and invalidating the view afterwards. Iteration,
 * filtering and text are built on length and index access.
 */
#include "rigid/dynamics/ContactList.h"

#include "core/Error.h"
#include "core/Number.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_Contact;
using rigid_impl::util::RI_ContactList;

ContactList::ContactList() {
    ri_inner = core::make<RI_ContactList>();
    // `outer` is a plain pointer back to this list, while the list owns the view through
    // `ri_inner`.
    ri_inner->outer = this;
}

// Checks an argument and returns its internal contact as a borrowed pointer; `what` only names the
// operation in the message for null.
RI_Contact* ContactList::twinOf(const ElementRef& x, const char* what) const {
    if (!x) throw core::Error(std::string("Error: ContactList::") + what + " needs a contact, not null");
    if (!x->ri_inner) throw core::Error("Error: This Contact has no internal contact; contacts are made by the engine");
    return x->ri_inner.get();
}

int32_t ContactList::get_length() {
    RI_ContactList& v = view();
    // The view is refreshed before the stale flag is read, so a change noticed by the refresh can
    // still lead to a recount in this call.
    v.valmod();
    if (v.zip_length) {
        v.zip_length = false;
        v.user_length = 0;
        for (RI_Contact* c = v.inner->begin(); c; c = c->next.get())
            if (!c->inactiveme()) ++v.user_length;
    }
    return v.user_length;
}

bool ContactList::has(const ElementRef& x) {
    view().valmod();
    return view().inner->has(twinOf(x, "has"));
}

namespace {

// The shown contact at `index` (counting shown contacts only), through the
// view's cursor, which always rests on a shown contact; null when the chain
// holds fewer shown contacts than the stored count says.
RI_Contact* shownAt(RI_ContactList& v, int32_t index) {
    // Skips contacts that are not shown, beginning with the one passed in, and gives null at the
    // end of the chain.
    auto shownFrom = [](RI_Contact* c) {
        while (c && c->inactiveme()) c = c->next.get();
        return c;
    };
    // Moving backwards is impossible in a singly linked chain, so a smaller index or a lost cursor
    // restarts at the first shown contact.
    if (index < v.at_index || !v.at_ite) {
        v.at_index = 0;
        v.at_ite = shownFrom(v.inner->begin());
    }
    while (v.at_ite && v.at_index != index) {
        // Index and cursor advance together, so the index counts shown contacts only: with the
        // middle one of three inactive, index 1 is the third in the chain.
        ++v.at_index;
        v.at_ite = shownFrom(v.at_ite->next.get());
    }
    return v.at_ite;
}

}  // namespace

ContactList::ElementRef ContactList::at(int32_t index) {
    RI_ContactList& v = view();
    v.valmod();
    // The second try exists because a contact can become inactive without the stored count
    // noticing. A count of 2 with one contact left makes index 1 find null; the recount gives 1,
    // and index 1 is then reported as out of bounds.
    for (int attempt = 0;; ++attempt) {
        const int32_t length = get_length();
        if (index < 0 || index >= length)
            throw core::Error("Error: Index " + core::formatInt(index) + " is out of bounds of ContactList of length " +
                              core::formatInt(length));
        // A reversed list counts from the far end: with length 4, index 0 reads position 3 and
        // index 3 reads position 0.
        const int32_t i = v.reverse_flag ? length - 1 - index : index;
        if (RI_Contact* c = shownAt(v, i)) return c->wrapper();
        // A contact stopped being shown since the last count: count again.
        if (attempt > 0) throw core::Error("Error: ContactList changed while it was read");
        v.modified();
    }
}

bool ContactList::insert(const ElementRef& x, const char* what) {
    RI_ContactList& v = view();
    // The modification test and the argument check still run, so a null or unbound contact raises
    // an error instead of just returning false.
    v.modify_test();
    v.valmod();
    (void)twinOf(x, what);
    if (v.adder && !v.adder(x.get())) return false;
    // Every contact stands in its arbiter's chain or in the free list:
    // linking it here would cut that chain.
    return false;
}

bool ContactList::push(const ElementRef& x) { return insert(x, "push"); }
bool ContactList::unshift(const ElementRef& x) { return insert(x, "unshift"); }
bool ContactList::add(const ElementRef& x) { return view().reverse_flag ? push(x) : unshift(x); }

ContactList::ElementRef ContactList::removeAt(bool lastContact, const char* what) {
    RI_ContactList& v = view();
    v.modify_test();
    v.valmod();
    // `inner` is itself an RI_Contact serving as the head of the chain; the first real contact is
    // `begin()`.
    RI_Contact& head = *v.inner;
    if (!head.begin()) throw core::Error(std::string("Error: Cannot ") + what + " from an empty ContactList");
    RI_Contact* pre = nullptr;
    core::Ref<RI_Contact> e;
    if (lastContact) {
        // Unlinking the last contact would leave a cursor standing on it.
        if (v.at_ite && !v.at_ite->next) v.at_ite = nullptr;
        const int32_t n = get_length();
        // With a count of 3, position 1 is the predecessor and its `next` is the contact to
        // remove. With a count of 1 there is no predecessor, and the first contact is taken.
        pre = n <= 1 ? nullptr : head.iterator_at(n - 2);
        e = core::Ref<RI_Contact>(pre ? pre->next.get() : head.begin());
    } else {
        e = core::Ref<RI_Contact>(head.begin());
    }
    // The facade is fetched before the unlinking, and `e` holds its own reference, so the contact
    // outlives its removal from the chain.
    ElementRef shown = e->wrapper();
    if (v.subber) v.subber(shown.get());
    if (!v.dontremove) {
        if (lastContact)
            head.erase(pre);
        else
            head.pop();
    }
    v.invalidate();
    return shown;
}

ContactList::ElementRef ContactList::pop() { return removeAt(!view().reverse_flag, "pop"); }
ContactList::ElementRef ContactList::shift() { return removeAt(view().reverse_flag, "shift"); }

bool ContactList::remove(const ElementRef& x) {
    RI_ContactList& v = view();
    v.modify_test();
    v.valmod();
    RI_Contact* twin = twinOf(x, "remove");
    // The hook is told only about contacts that really are in the chain.
    if (!v.inner->has(twin)) return false;
    if (v.subber) v.subber(x.get());
    if (!v.dontremove) v.inner->remove(twin);
    v.invalidate();
    return true;
}

void ContactList::clear() {
    // Either branch removes the first contact of the chain: pop takes the front of a reversed
    // list, shift that of a plain one. This avoids walking to the end each time.
    const bool reversed = view().reverse_flag;
    while (get_length() != 0) {
        if (reversed)
            pop();
        else
            shift();
    }
}

bool ContactList::empty() { return get_length() == 0; }

core::Ref<ContactIterator> ContactList::iterator() {
    view().valmod();
    return ContactIterator::get(this);
}

core::Ref<ContactList> ContactList::copy(bool deep) {
    if (deep) throw core::Error("Error: ContactList has no deep copy; copy it without `deep`");
    auto result = core::make<ContactList>();
    for (auto it = iterator(); it->hasNext();) result->push(it->next());
    return result;
}

void ContactList::merge(const core::Ref<ContactList>& xs) {
    if (!xs) throw core::Error("Error: ContactList::merge needs a list, not null");
    for (auto it = xs->iterator(); it->hasNext();) {
        ElementRef x = it->next();
        // Membership is tested on the whole chain, so a contact that is present but not shown is
        // not added again.
        if (!has(x)) add(x);
    }
}

core::Ref<ContactList> ContactList::foreach (const std::function<void(const ElementRef&)>& f) {
    core::Ref<ContactIterator> it = iterator();
    // An exception from `f` ends the walk and goes no further: the iterator is handed back and the
    // list is returned as usual, so a caller cannot tell an early end from a full one.
    try {
        while (it->hasNext()) f(it->next());
    } catch (...) {
        it->ri_giveBack();
    }
    return core::Ref<ContactList>(this);
}

core::Ref<ContactList> ContactList::filter(const std::function<bool(const ElementRef&)>& f) {
    int32_t i = 0;
    // The length is read again on each pass, and `i` moves on only when a contact is kept, because
    // a removal brings the next one to the same index. If the contact at 1 of three is dropped,
    // the former third is tested at 1 next.
    while (i < get_length()) {
        ElementRef e = at(i);
        try {
            if (f(e))
                ++i;
            else
                remove(e);
        } catch (...) {
            // An exception stops the filtering; contacts removed before it stay removed, and the
            // rest are left untested.
            break;
        }
    }
    return core::Ref<ContactList>(this);
}

std::string ContactList::toString() const {
    // Iterating updates the view's count and cursor, so `iterator` is not const and the cast is
    // needed. Two contacts in use read as "[{Contact},{Contact}]", an empty list as "[]".
    auto* me = const_cast<ContactList*>(this);
    std::string text = "[";
    bool first = true;
    for (auto it = me->iterator(); it->hasNext();) {
        ElementRef e = it->next();
        if (!first) text += ',';
        first = false;
        text += e->toString();
    }
    return text + "]";
}

core::Ref<ContactList> ContactList::fromArray(const std::vector<ElementRef>& array) {
    core::Ref<ContactList> list = core::make<ContactList>();
    for (const ElementRef& x : array) list->push(x);
    return list;
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::ContactList, "rigid.dynamics.ContactList", core::Object)
CORE_DEFINE_CLASS(rigid::dynamics::ContactIterator, "rigid.dynamics.ContactIterator", core::Object)
RI_FACADE_MAKER(rigid::dynamics::ContactList)
