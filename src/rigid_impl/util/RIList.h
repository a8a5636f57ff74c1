#pragma once
// A singly linked list of references to elements of one type, over pooled
// nodes (RINode.h). The physics engine keeps most of its collections in
// these lists and walks them directly: from `head` along each node's `next`,
// reading `elt`.
//
// The fields are part of the interface. `length` is the node count. The two
// flags serve readers that remember positions in a list between calls (the
// list views behind the public lists, the space's list of arbiters):
// `modified` is set by every change of the sequence, `pushmod` by every
// change that may replace, move or unlink the last node (everything but `add`
// and a `pop` that leaves nodes behind). Only those readers set them false.
// Code that repeats an operation's steps in place must have the same effect
// on `length`, the flags and the free list.
//
// Each node also links the one before it (`prev`, null on the first), kept
// by every operation here, so `unlink` takes a node out in constant time.
//
// The order from `head` is the order users see: `add` puts an element at
// position 0. Elements are compared by identity; null elements are allowed.
// A list holds strong references to its elements (container to element) and
// owns its nodes: dropping a list destroys the nodes still linked (they do
// not go back to the free list).
//
// Misuse that would corrupt the list (popping, reading the front or back of,
// or erasing from an empty list, erasing past the end, splicing after null)
// raises core::Error instead.

#include <cassert>
#include <cstdint>

#include "RINode.h"
#include "RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class E>
class RIList final : public core::Object {
    RI_BLOCK_RECORD(RIList)
public:
    using Node = RINode<E>;

    static const core::ClassInfo& staticClass();
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    Node* head = nullptr;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;

    RIList() = default;
    ~RIList() override;

    Node* begin() const noexcept { return head; }
    // Replaces `head` (after the caller relinked the nodes itself); the
    // caller keeps `length` right.
    void setbegin(Node* node) noexcept;

    // Pushes the element at the front; answers it.
    E* add(E* o);
    E* inlined_add(E* o) { return add(o); }
    // Adds the other list's elements in front, in reverse of their order there.
    void addAll(RIList* other);
    // Links a new node after `node` (at the front when null); answers it.
    Node* insert(Node* node, E* o);
    Node* inlined_insert(Node* node, E* o) { return insert(node, o); }
    void pop();
    void inlined_pop() { pop(); }
    // Reads the first element, pops it and answers it (still alive: the
    // answer holds the list's reference).
    core::Ref<E> pop_unsafe();
    core::Ref<E> inlined_pop_unsafe() { return pop_unsafe(); }
    void remove(E* o) { (void)inlined_try_remove(o); }
    bool try_remove(E* o);
    void inlined_remove(E* o) { (void)inlined_try_remove(o); }
    bool inlined_try_remove(E* o);
    // Unlinks `node`, a node of this list, as the removal of its element
    // from that place would (same flags, length and free list), without a
    // walk.
    void unlink(Node* node);
    // Pushes o at the front, as `add`; answers its node.
    Node* addNode(E* o) {
        add(o);
        return head;
    }
    // Removes o as `remove` would, but at `link` without a walk when the
    // link is set (it must then be o's first node in this list); the link
    // ends null. For records that remember their node in a long list.
    void removeLinked(E* o, Node*& link) {
        assert(!link || link->elt.get() == o);
        if (link)
            unlink(link);
        else
            (void)inlined_try_remove(o);
        link = nullptr;
    }
    // For a record that remembers its node here only while `keeps` (while
    // this list's owner is its own): pushes o at the front, setting `link`
    // when it keeps it, and removes o, without a walk when it keeps it.
    void addKept(E* o, bool keeps, Node*& link) {
        Node* node = addNode(o);
        if (keeps) link = node;
    }
    void removeKept(E* o, bool keeps, Node*& link) {
        if (keeps)
            removeLinked(o, link);
        else
            remove(o);
    }
    // Unlinks the node after `node` (the first when null); answers the node
    // now in its place.
    Node* erase(Node* node);
    Node* inlined_erase(Node* node) { return erase(node); }
    Node* splice(Node* node, int32_t count);
    void clear();
    void inlined_clear() { clear(); }
    void reverse() noexcept;
    bool empty() const noexcept { return head == nullptr; }
    int32_t size() const noexcept { return length; }
    bool has(const E* o) const noexcept;
    bool inlined_has(const E* o) const noexcept { return has(o); }
    E* front() const;
    E* back() const;
    // The node at that position from the front (the head for 0 or below),
    // null past the end.
    Node* iterator_at(int32_t index) const noexcept;
    E* at(int32_t index) const noexcept;
};

}  // namespace rigid_impl::util

// The node and list names of every element type.
#define RI_DECLARE_LIST_NAMES(Ns, Name)     \
    namespace rigid_impl::util {            \
    using RINode_##Name = RINode<Ns::Name>; \
    using RIList_##Name = RIList<Ns::Name>; \
    }
RI_POOLED_ELEMENT_TYPES(RI_DECLARE_LIST_NAMES)
#undef RI_DECLARE_LIST_NAMES
