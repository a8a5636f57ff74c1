#include "rigid_impl/geom/RI_Mat23.h"

#include "rigid/geom/Mat23.h"
#include "rigid_impl/geom/RI_RecordChain.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

core::Ref<RI_Mat23> RI_Mat23::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Mat23::clearPool>()))

RI_Mat23::~RI_Mat23() {
    RI_RecordChain<RI_Mat23>::dropChain(next);
}

core::Ref<RI_Mat23> RI_Mat23::get() { return RI_RecordChain<RI_Mat23>::take(ri_pool); }

core::Ref<RI_Mat23> RI_Mat23::identity() {
    core::Ref<RI_Mat23> m = get();
    m->setas(1, 0, 0, 1, 0, 0);
    return m;
}

void RI_Mat23::clearPool() { RI_RecordChain<RI_Mat23>::drain(ri_pool); }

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
    if (outer) return core::Ref<rigid::geom::Mat23>(outer);
    auto made = RI_Maker<rigid::geom::Mat23>::make("rigid.geom.Mat23");
    outer = made.get();
    // The constructor took a matrix of its own; it goes straight back, no
    // longer pointing at the public matrix.
    core::Ref<RI_Mat23> own = std::move(made->ri_inner);
    own->outer = nullptr;
    RI_RecordChain<RI_Mat23>::push(ri_pool, own);
    made->ri_inner = core::Ref<RI_Mat23>(this);
    return made;
}

}  // namespace rigid_impl::geom
