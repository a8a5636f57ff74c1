#pragma once
// The list operations of records that are their own list nodes (the world's
// callback sets; contacts and islands follow the same shape): a record of
// the class serves as the list's head, whose `next` is the first element and
// whose `modified`, `pushmod` and `length` describe the list; each element
// links the following one through its own `next` and carries `_inuse` while
// it is linked.
//
// The operations and flags are those of the pooled lists (RIList.h): `add`
// and `insert` link in front or after a node, the removals unlink, `modified`
// is set by every change and `pushmod` by every change but `add` and a pop
// that leaves elements behind. There are no node records and no node pool.
//
// Ownership: such records are shared (other lists hold them too), so `next`
// is a strong reference: the head holds the first element and each element
// the following one. The class mixes this template in (CRTP) and declares
// `core::Ref<R> next`, `bool _inuse`, `bool modified`, `bool pushmod` and
// `int32_t length` itself. Misuse that would corrupt the list (popping or
// erasing from an empty list, erasing past its end) raises core::Error.

#include <cstdint>
#include <utility>

#include "core/Error.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class R>
class RI_SelfList {
public:
    R* begin() const noexcept { return self().next.get(); }
    R* elem() noexcept { return &self(); }
    // Replaces the first element (after the caller relinked the elements
    // itself); the caller keeps `length` right.
    void setbegin(R* o) {
        self().next = core::Ref<R>(o);
        self().modified = true;
        self().pushmod = true;
    }

    R* add(R* o) {
        R& h = self();
        o->_inuse = true;
        o->next = std::move(h.next);
        h.next = core::Ref<R>(o);
        h.modified = true;
        ++h.length;
        return o;
    }
    R* inlined_add(R* o) { return add(o); }
    // Links o after `node` (at the front when null); answers o.
    R* insert(R* node, R* o) {
        R& h = self();
        core::Ref<R>& link = node ? node->next : h.next;
        o->_inuse = true;
        o->next = std::move(link);
        link = core::Ref<R>(o);
        h.modified = true;
        h.pushmod = true;
        ++h.length;
        return o;
    }
    R* inlined_insert(R* node, R* o) { return insert(node, o); }
    void pop() { (void)pop_unsafe(); }
    void inlined_pop() { pop(); }
    core::Ref<R> pop_unsafe() {
        R& h = self();
        if (!h.next) throw core::Error("Error: Cannot pop from an empty list");
        core::Ref<R> first = std::move(h.next);
        h.next = std::move(first->next);
        first->_inuse = false;
        if (!h.next) h.pushmod = true;
        h.modified = true;
        --h.length;
        return first;
    }
    core::Ref<R> inlined_pop_unsafe() { return pop_unsafe(); }
    void remove(R* o) { (void)try_remove(o); }
    void inlined_remove(R* o) { (void)try_remove(o); }
    bool try_remove(R* o) {
        R* before = nullptr;
        for (R* e = begin(); e; before = e, e = e->next.get()) {
            if (e != o) continue;
            (void)erase(before);
            return true;
        }
        return false;
    }
    bool inlined_try_remove(R* o) { return try_remove(o); }
    // Unlinks the element after `node` (the first when null); answers the
    // element now in its place.
    R* erase(R* node) {
        R& h = self();
        core::Ref<R>& link = node ? node->next : h.next;
        if (!link) throw core::Error("Error: Cannot erase past the end of a list");
        core::Ref<R> gone = std::move(link);
        link = std::move(gone->next);
        gone->_inuse = false;
        h.modified = true;
        h.pushmod = true;
        --h.length;
        return link.get();
    }
    R* inlined_erase(R* node) { return erase(node); }
    // Unlinks up to `count` elements after `node`; answers the element now in
    // their place.
    R* splice(R* node, int32_t count) {
        R* at = node ? node->next.get() : begin();
        while (count-- > 0 && at) at = erase(node);
        return at;
    }
    void reverse() {
        R& h = self();
        core::Ref<R> reversed;
        core::Ref<R> e = std::move(h.next);
        while (e) {
            core::Ref<R> following = std::move(e->next);
            e->next = std::move(reversed);
            reversed = std::move(e);
            e = std::move(following);
        }
        h.next = std::move(reversed);
        h.modified = true;
        h.pushmod = true;
    }
    bool empty() const noexcept { return !self().next; }
    int32_t size() const noexcept { return self().length; }
    bool has(const R* o) const noexcept {
        for (R* e = begin(); e; e = e->next.get())
            if (e == o) return true;
        return false;
    }
    bool inlined_has(const R* o) const noexcept { return has(o); }
    R* front() const noexcept { return begin(); }
    // The last element; null for an empty list.
    R* back() const noexcept {
        R* e = begin();
        while (e && e->next) e = e->next.get();
        return e;
    }
    // The element at that position (the first for 0 or below); null past the
    // end.
    R* iterator_at(int32_t index) const noexcept {
        R* e = begin();
        while (e && index-- > 0) e = e->next.get();
        return e;
    }
    R* at(int32_t index) const noexcept { return iterator_at(index); }

protected:
    RI_SelfList() = default;

private:
    R& self() noexcept { return static_cast<R&>(*this); }
    const R& self() const noexcept { return static_cast<const R&>(*this); }
};

}  // namespace rigid_impl::util
