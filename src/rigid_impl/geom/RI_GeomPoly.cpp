#include "rigid_impl/geom/RI_GeomPoly.h"

#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_GeomPoly::clearPool>()))

RI_GeomPoly::~RI_GeomPoly() {
    RI_GeomVert* start = vertices;
    vertices = nullptr;
    if (!start) return;
    start->prev->next = nullptr;  // open the ring, then release it in order
    for (RI_GeomVert* v = start; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

core::Ref<RI_GeomPoly> RI_GeomPoly::get() { return core::Ref<RI_GeomPoly>::adopt(util::ri_takeFree(ri_pool)); }

void RI_GeomPoly::giveBack(core::Ref<RI_GeomPoly> record) {
    // A record still bound, listed or holding a ring is not spare.
    if (!record || record->refCount() != 1 || record->outer || record->vertices) return;
    util::ri_pushFree(ri_pool, record.detach());
}

void RI_GeomPoly::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

}  // namespace rigid_impl::geom
