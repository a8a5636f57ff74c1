#pragma once
// A list of contact points (the typed list family's interface, see
// rigid::util::TypedList): the `contacts` of a collision arbiter.
//
// Contacts are their own list nodes, so the list's view holds a contact
// chain rather than a pooled list: its `inner` is the chain's head contact
// (the arbiter's `contacts`), and each contact links the next one. The list
// shows only contacts that are active and whose arbiter is active: its
// length counts, and `at` and everything built on it answer, only those;
// `has`, `remove`, `pop` and `shift` work on every contact of the chain. The
// count is taken again only after the chain changed.
//
// A contact belongs to its arbiter (or, between two uses, to the engine's
// free list) and stands in one chain at a time, so no list links a contact
// that a program hands it: `push`, `unshift` and `add` answer false and add
// nothing, and `copy`, `merge` and `fromArray` therefore give empty lists.
// On an arbiter's own list a removal (`remove`, `pop`, `shift`, `clear`)
// takes the contact out of the arbiter.
//
// Ownership: the list owns its view; the view points back through `outer`
// and shares the chain's head with the arbiter.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../../rigid_impl/util/RI_Facade.h"
#include "../../rigid_impl/util/RI_ListView.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/dynamics/Contact.h"
#include "rigid/util/TypedIterator.h"

namespace rigid::dynamics {

class ContactList;
class ContactIterator;

struct ContactListTraits {
    using View = rigid_impl::util::RI_ContactList;
    using List = ContactList;
    using Iterator = ContactIterator;
    static constexpr const char* name = "ContactList";
};

class ContactList : public rigid_impl::util::RI_Facade<rigid_impl::util::RI_ContactList, ContactList> {
    CORE_CLASS(ContactList)
public:
    using ElementRef = core::Ref<Contact>;

    // A list over a chain of its own, which stays empty.
    ContactList();

    virtual int32_t get_length();
    virtual bool has(const ElementRef& x);
    virtual ElementRef at(int32_t index);
    virtual bool push(const ElementRef& x);
    virtual bool unshift(const ElementRef& x);
    virtual ElementRef pop();
    virtual ElementRef shift();
    virtual bool add(const ElementRef& x);
    virtual bool remove(const ElementRef& x);
    virtual void clear();
    virtual bool empty();
    virtual core::Ref<ContactIterator> iterator();
    virtual core::Ref<ContactList> copy(bool deep = false);
    virtual void merge(const core::Ref<ContactList>& xs);
    virtual core::Ref<ContactList> foreach (const std::function<void(const ElementRef&)>& f);
    virtual core::Ref<ContactList> filter(const std::function<bool(const ElementRef&)>& f);
    std::string toString() const override;

    static core::Ref<ContactList> fromArray(const std::vector<ElementRef>& array);

private:
    rigid_impl::util::RI_ContactList& view() const { return *ri_inner; }
    rigid_impl::dynamics::RI_Contact* twinOf(const ElementRef& x, const char* what) const;
    bool insert(const ElementRef& x, const char* what);
    ElementRef removeAt(bool lastContact, const char* what);
};

class ContactIterator final : public util::TypedIterator<ContactListTraits> {
    CORE_CLASS(ContactIterator)
public:
    ContactIterator() : TypedIterator(this) {}
};

}  // namespace rigid::dynamics
