#include "rigid_impl/space/RI_AABBPair.h"

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_AABBPair::clearPool>()))

RI_AABBPair* RI_AABBPair::take() { return util::ri_takeFree(ri_pool); }

void RI_AABBPair::giveBack(RI_AABBPair* pair) noexcept {
    pair->free();
    util::ri_pushFree(ri_pool, pair);
}

void RI_AABBPair::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::space
