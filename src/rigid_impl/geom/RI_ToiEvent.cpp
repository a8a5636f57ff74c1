#include "rigid_impl/geom/RI_ToiEvent.h"

#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

core::Ref<RI_ToiEvent> RI_ToiEvent::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_ToiEvent::clearPool>()))

// The vectors are the event's own, made with it rather than taken from the
// vector pool, so the sweeps can write them at any time.
RI_ToiEvent::RI_ToiEvent() : c1(core::make<RI_Vec2>()), c2(core::make<RI_Vec2>()), axis(core::make<RI_Vec2>()) {}

RI_ToiEvent::~RI_ToiEvent() { util::ri_dropChain(next); }

core::Ref<RI_ToiEvent> RI_ToiEvent::take() {
    core::Ref<RI_ToiEvent> e = util::ri_takeFree(ri_pool);
    e->alloc();
    return e;
}

void RI_ToiEvent::giveBack(const core::Ref<RI_ToiEvent>& e) {
    e->free();
    util::ri_pushFree(ri_pool, e);
}

void RI_ToiEvent::clearPool() { util::ri_drainFreeList(ri_pool); }

void RI_ToiEvent::alloc() {
    failed = false;
    slipped = false;
    s1 = nullptr;
    s2 = nullptr;
    arbiter = nullptr;
}

}  // namespace rigid_impl::geom
