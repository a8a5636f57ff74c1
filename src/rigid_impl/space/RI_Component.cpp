#include "rigid_impl/space/RI_Component.h"

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::space {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Component::clearPool>()))

void RI_Component::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::space
