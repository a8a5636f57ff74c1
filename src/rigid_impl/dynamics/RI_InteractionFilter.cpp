#include "rigid_impl/dynamics/RI_InteractionFilter.h"

#include "rigid/dynamics/InteractionFilter.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

core::Ref<RI_InteractionFilter> RI_InteractionFilter::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_InteractionFilter::clearPool>()))

RI_InteractionFilter::RI_InteractionFilter() : shapes(core::make<util::RIList_RI_Shape>()) {}

RI_InteractionFilter::~RI_InteractionFilter() { util::ri_dropChain(next); }

core::Ref<RI_InteractionFilter> RI_InteractionFilter::take() { return util::ri_takeFree(ri_pool); }

void RI_InteractionFilter::giveBack(const core::Ref<RI_InteractionFilter>& f) {
    f->free();
    util::ri_pushFree(ri_pool, f);
}

void RI_InteractionFilter::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<rigid::dynamics::InteractionFilter> RI_InteractionFilter::wrapper() {
    return util::RI_Maker<rigid::dynamics::InteractionFilter>::wrap(this, "rigid.dynamics.InteractionFilter",
                                                                    &RI_InteractionFilter::giveBack);
}

void RI_InteractionFilter::free() { util::RI_Maker<rigid::dynamics::InteractionFilter>::unbind(this); }

}  // namespace rigid_impl::dynamics
