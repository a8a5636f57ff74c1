#include "rigid_impl/space/RI_Component.h"

#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Island.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Component::clearPool>()))

RI_Component::RI_Component() : parent(this) {}

RI_Component::~RI_Component() = default;

void RI_Component::reset() {
    // Mostly awake already: the body's line is written only when it wakes.
    if (sleeping) setSleeping(false);
    island = nullptr;
    parent = this;
    rank = 0;
}

void RI_Component::setSleeping(bool asleep) noexcept {
    sleeping = asleep;
    if (body) body->asleep = asleep;
}

RI_Component* RI_Component::findFar() noexcept {
    // Up to the root, then every component met points straight at it: two
    // walks, no recursion, no extra storage.
    RI_Component* root = parent;
    while (root->parent != root) root = root->parent;
    RI_Component* node = this;
    while (node != root) {
        RI_Component* up = node->parent;
        node->parent = root;
        node = up;
    }
    return root;
}

void RI_Component::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::space
