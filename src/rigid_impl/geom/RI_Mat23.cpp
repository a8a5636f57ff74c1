#include "rigid_impl/geom/RI_Mat23.h"

#include "rigid/geom/Mat23.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

core::Ref<RI_Mat23> RI_Mat23::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Mat23::clearPool>()))

RI_Mat23::~RI_Mat23() { util::ri_dropChain(next); }

core::Ref<RI_Mat23> RI_Mat23::get() { return util::ri_takeFree(ri_pool); }

core::Ref<RI_Mat23> RI_Mat23::identity() {
    core::Ref<RI_Mat23> m = get();
    m->setas(1, 0, 0, 1, 0, 0);
    return m;
}

void RI_Mat23::clearPool() { util::ri_drainFreeList(ri_pool); }

RI_Mat23* RI_Mat23::setas(double a_, double b_, double c_, double d_, double tx_, double ty_) {
    a = a_;
    b = b_;
    c = c_;
    d = d_;
    tx = tx_;
    ty = ty_;
    return this;
}

core::Ref<rigid::geom::Mat23> RI_Mat23::wrapper() {
    // The constructor's own matrix goes back to the pool no longer pointing
    // at the public matrix.
    return util::RI_Maker<rigid::geom::Mat23>::wrap(this, "rigid.geom.Mat23", [](const core::Ref<RI_Mat23>& own) {
        own->outer = nullptr;
        util::ri_pushFree(ri_pool, own);
    });
}

}  // namespace rigid_impl::geom
