#pragma once
// One entry of a pooled list: a reference to an element and links to the
// next and the previous node. The backward link lets a list unlink a node
// it is handed without walking to it (RIList::unlink), for the records that
// remember where they stand in a long list.
//
// Nodes of element type E are recycled through RINode<E>::ri_pool, a stack of
// spare nodes threaded through `next`, one per element type and shared by
// every list and physics world of that type. Once the pool holds enough nodes
// a running simulation fills and empties its lists without allocating.
//
// Ownership: a node is owned by exactly one place at a time (the list that
// links it, the pool, or the code that just took it); that place holds the
// node's one reference count and nobody else retains it. A node holds a
// strong reference to its element, dropped when the node is given back.
//
// Code that changes a list in place takes and gives back nodes with take()
// and giveBack(), which are the exact steps (no allocation but a new node
// when the pool is empty) and keep the pool last in, first out. Only the
// list's own operations relink nodes: they keep `prev` true (null on the
// first node). A node in the pool has `prev` null.
//
// Nodes of a few element types carry a link to a node of another list
// (RI_NodeTwin below); the list's operations never read or change it.

#include <cstdint>

#include "RI_ElementTypes.h"
#include "RI_FreeList.h"
#include "RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class E>
class RINode;

// What a node carries besides its links and element: nothing for most
// element types. A callback type's node in an interactor's list of types
// points at the interactor's node in that type's list of interactors while
// the interactor is in a world (see RI_Interactor), so that leaving the world
// unlinks it without a walk; null otherwise.
template <class E>
struct RI_NodeTwin {};

template <>
struct RI_NodeTwin<callbacks::RI_CbType> {
    RINode<phys::RI_Interactor>* twin = nullptr;
};

// Where an element stands in the one list that tracks it (a body in the
// list of its space or compound): the list and the node, or both null.
template <class Node>
struct RI_NodeLink {
    const void* list = nullptr;
    Node* node = nullptr;
};

template <class E>
class RINode final : public core::Object, public RI_NodeTwin<E> {
    RI_BLOCK_RECORD(RINode)
public:
    static const core::ClassInfo& staticClass();
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    RINode* next = nullptr;
    RINode* prev = nullptr;
    core::Ref<E> elt;

    // Top of this element type's free list; null when it is empty.
    static inline RINode* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() { elt = nullptr; }
    E* elem() const noexcept { return elt.get(); }

    // Takes the top node of the free list, or makes a node when it is empty.
    // The node comes with `next`, `prev` and `elt` null; the taker sets them.
    static RINode* take() { return ri_takeFree(ri_pool); }

    // Gives back a node just unlinked from its list (the caller has read its
    // `next` already). Only once, and only to its own type's free list.
    static void giveBack(RINode* node) {
        node->elt = nullptr;
        node->prev = nullptr;
        if constexpr (requires { node->twin; }) node->twin = nullptr;
        ri_pushFree(ri_pool, node);
    }

    // Empties the free list; the nodes are destroyed. Registered with
    // RI_Context when the node type is instantiated.
    static void ri_clearPool() noexcept { ri_drainFreeList(ri_pool); }
};

}  // namespace rigid_impl::util
