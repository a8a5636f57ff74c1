#pragma once
// One entry of a pooled list: a reference to an element and to the next node.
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
// when the pool is empty) and keep the pool last in, first out.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_RecordBlocks.h"

namespace rigid_impl::util {

template <class E>
class RINode final : public core::Object {
    RI_BLOCK_RECORD(RINode)
public:
    static const core::ClassInfo& staticClass();
    const core::ClassInfo& classInfo() const override { return staticClass(); }

    RINode* next = nullptr;
    core::Ref<E> elt;

    // Top of this element type's free list; null when it is empty.
    static inline RINode* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() { elt = nullptr; }
    E* elem() const noexcept { return elt.get(); }

    // Takes the top node of the free list, or makes a node when it is empty.
    // The node comes with `next` and `elt` null; the taker sets both.
    static RINode* take() { return ri_takeFree(ri_pool); }

    // Gives back a node just unlinked from its list (the caller has read its
    // `next` already). Only once, and only to its own type's free list.
    static void giveBack(RINode* node) {
        node->elt = nullptr;
        ri_pushFree(ri_pool, node);
    }

    // Empties the free list; the nodes are destroyed. Registered with
    // RI_Context when the node type is instantiated.
    static void ri_clearPool() noexcept { ri_drainFreeList(ri_pool); }
};

}  // namespace rigid_impl::util
