/*
 * Recycles ring vertices through a free list and binds each to a public vector on demand. The
 * vertex's own x and y are the master copy: the vector's hooks copy them out on a read and back in
 * on a write. Linking into a ring is left to the caller.
 */
#include "rigid_impl/geom/RI_GeomVert.h"

#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_GeomVert::clearPool>()))

RI_GeomVert* RI_GeomVert::get(double x, double y) { return place(util::ri_takeFree(ri_pool), x, y); }

// Leaves `wrap` alone, since giveBack has already emptied it.
RI_GeomVert* RI_GeomVert::place(RI_GeomVert* v, double x, double y) noexcept {
    v->x = x;
    v->y = y;
    v->forced = false;
    v->prev = nullptr;
    v->next = nullptr;
    return v;
}

void RI_GeomVert::takeInOrder(std::size_t count, std::vector<RI_GeomVert*>& out) {
    util::ri_takeFreeInOrder(ri_pool, count, out);
}

void RI_GeomVert::giveBack(RI_GeomVert* v) {
    // Moving the reference out leaves the pooled vertex unbound, so its next user gets a new
    // binding from wrapper().
    if (core::Ref<rigid::geom::Vec2> wrap = std::move(v->wrap)) {
        if (wrap->ri_inner) {
            wrap->ri_inner->_inuse = false;
            RI_Vec2::disposePublic(*wrap);
        }
    }
    v->prev = nullptr;
    v->next = nullptr;
    util::ri_pushFree(ri_pool, v);
}

void RI_GeomVert::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_GeomVert::modwrap(RI_Vec2* v) {
    x = v->x;
    y = v->y;
}

void RI_GeomVert::getwrap() {
    RI_Vec2& t = *wrap->ri_inner;
    t.x = x;
    t.y = y;
}

core::Ref<rigid::geom::Vec2> RI_GeomVert::wrapper() {
    if (wrap) return wrap;
    wrap = RI_Vec2::takePublic(x, y, false);
    RI_Vec2& t = *wrap->ri_inner;
    t._inuse = true;
    // Both hooks keep a bare pointer to this vertex, which is why giveBack must part the two
    // before the vertex is reused.
    t._invalidate = util::RI_Fn<void(RI_Vec2*)>::bind<&RI_GeomVert::modwrap>(this);
    t._validate = util::RI_Fn<void()>::bind<&RI_GeomVert::getwrap>(this);
    return wrap;
}

}  // namespace rigid_impl::geom
