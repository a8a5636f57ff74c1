/*
 * Moves tree nodes between use and a shared free list, each taking a box on the way out and
 * returning it on the way in. `take` and `giveBack` are the full round trip, while `retake` reuses
 * a node in place, box included. All of them work on the static `ri_pool`, which the startup hook
 * lets the engine empty.
 */
#include "rigid_impl/space/RI_AABBNode.h"

#include <cassert>
#include <cstdint>

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Fn.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_AABBNode::ri_clearPool>()))

void RI_AABBNode::alloc() {
    aabb = geom::RI_AABB::take();
    moved = false;
    synced = false;
    first_sync = false;
    nanBox = false;
}

void RI_AABBNode::free() {
    height = -1;
    // A node without a box, such as one already freed, skips this step.
    if (aabb) {
        geom::RI_AABB::giveBack(aabb);
        // The box now belongs to its free list and may go to another owner.
        aabb = nullptr;
    }
    parent = nullptr;
    child1 = nullptr;
    child2 = nullptr;
    next = nullptr;
    snext = nullptr;
    mnext = nullptr;
}

RI_AABBNode* RI_AABBNode::take() {
    RI_AABBNode* node = util::ri_takeFree(ri_pool);
    assert(reinterpret_cast<uintptr_t>(&node->box) % 64 == 0 && "a walk reads one line per node");
    node->alloc();
    return node;
}

RI_AABBNode* RI_AABBNode::retake(RI_AABBNode* node) noexcept {
    // Nothing below resets these fields, so a leaf passed here would keep its shape and flags.
    assert(!node->next && !node->snext && !node->mnext && !node->shape && !node->body && "an internal node");
    assert(!node->moved && !node->synced && !node->first_sync && !node->nanBox && "an internal node");
    assert(node->aabb && !node->aabb->outer && !node->aabb->wrap_min && !node->aabb->wrap_max &&
           !node->aabb->_invalidate && !node->aabb->_validate && "a box that freeing would leave as it is");
    node->height = -1;
    node->parent = nullptr;
    node->child1 = nullptr;
    node->child2 = nullptr;
    return node;
}

void RI_AABBNode::giveBack(RI_AABBNode* node) {
    // Must precede the push, because it nulls `next`, which then links the free list.
    node->free();
    node->shape = nullptr;
    node->body = nullptr;
    util::ri_pushFree(ri_pool, node);
}

// Pooled nodes hold no box, so destroying them releases none.
void RI_AABBNode::ri_clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::space
