/*
 * Links, unlinks and recycles islands, each of which serves as its own list node. The chain starts
 * at a head record's `next`, and the island added last is popped first. Records come from
 * `ri_pool` through `take` and return to it through `giveBack`.
 */
#include "rigid_impl/space/RI_Island.h"

#include "rigid_impl/space/RI_Component.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

core::Ref<RI_Island> RI_Island::ri_pool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Island::clearPool>()))

RI_Island::RI_Island() : comps(core::make<util::RIList_RI_Component>()) {}

RI_Island::~RI_Island() {
    // A long list of islands goes one record at a time.
    util::ri_dropChain(next);
}

void RI_Island::add(const core::Ref<RI_Island>& island) {
    island->_inuse = true;
    island->next = std::move(next);
    next = island;
    modified = true;
    ++length;
}

// The list must not be empty, as `first` is read without a check. The local reference keeps the
// island alive once the head has let go of it.
core::Ref<RI_Island> RI_Island::pop_unsafe() {
    core::Ref<RI_Island> first = std::move(next);
    next = std::move(first->next);
    first->_inuse = false;
    modified = true;
    pushmod = true;
    --length;
    return first;
}

core::Ref<RI_Island> RI_Island::take() {
    core::Ref<RI_Island> island = util::ri_takeFree(ri_pool);
    island->alloc();
    return island;
}

void RI_Island::giveBack(const core::Ref<RI_Island>& island) {
    island->free();
    util::ri_pushFree(ri_pool, island);
}

void RI_Island::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::space
