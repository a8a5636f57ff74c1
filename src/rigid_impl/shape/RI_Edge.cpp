/*
 * Manages the life of polygon side records and the public objects that show them. Records come
 * from a free list and return to it, while the public edge and the two normal vectors are made on
 * demand. A normal vector holds no truth of its own: its read hook first asks the owning polygon
 * to bring its edges up to date, then copies the record's numbers.
 */
#include "rigid_impl/shape/RI_Edge.h"

#include "rigid/geom/Vec2.h"
#include "rigid/shape/Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::shape {

core::Ref<RI_Edge> RI_Edge::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Edge::clearPool>()))

namespace {

// A normal view: a pooled public vector at the normal, read-only in effect.
core::Ref<rigid::geom::Vec2> normalView(double x, double y, util::RI_Fn<void()> onRead) {
    core::Ref<rigid::geom::Vec2> view = geom::RI_Vec2::takePublic(x, y, false);
    geom::RI_Vec2& t = *view->ri_inner;
    t.weak = false;
    t._immutable = true;
    t._validate = onRead;
    return view;
}

}  // namespace

// The normal views may outlive the record and their hooks point at it, so they are detached first.
// Left to the member destructors, a long chain of strong next links would be released one inside
// another.
RI_Edge::~RI_Edge() {
    geom::RI_Vec2::detachHooks(wrap_lnorm);
    geom::RI_Vec2::detachHooks(wrap_gnorm);
    util::ri_dropChain(next);
}

core::Ref<RI_Edge> RI_Edge::take() { return util::ri_takeFree(ri_pool); }

void RI_Edge::giveBack(const core::Ref<RI_Edge>& e) {
    // Clearing the polygon before the push keeps the views of a pooled edge from calling its
    // former owner.
    e->free();
    util::ri_pushFree(ri_pool, e);
}

void RI_Edge::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<rigid::shape::Edge> RI_Edge::wrapper() {
    if (outer) return core::Ref<rigid::shape::Edge>(outer);
    // Lowers the flag on every way out, also when making the public edge throws.
    struct Lower {
        ~Lower() { internal = false; }
    } lower;
    internal = true;
    auto made = core::make<rigid::shape::Edge>();
    made->ri_inner = core::Ref<RI_Edge>(this);
    outer = made.get();
    return made;
}

void RI_Edge::lnorm_validate() {
    if (polygon) polygon->validate_laxi();
    geom::RI_Vec2& t = *wrap_lnorm->ri_inner;
    t.x = lnormx;
    t.y = lnormy;
}

// A polygon without a body returns from validate_gaxi at once, so the view then shows the world
// normal last stored.
void RI_Edge::gnorm_validate() {
    if (polygon) polygon->validate_gaxi();
    geom::RI_Vec2& t = *wrap_gnorm->ri_inner;
    t.x = gnormx;
    t.y = gnormy;
}

// The numbers passed in may be stale; the bound hook refreshes them on a read.
void RI_Edge::getlnorm() {
    wrap_lnorm = normalView(lnormx, lnormy, util::RI_Fn<void()>::bind<&RI_Edge::lnorm_validate>(this));
}

void RI_Edge::getgnorm() {
    wrap_gnorm = normalView(gnormx, gnormy, util::RI_Fn<void()>::bind<&RI_Edge::gnorm_validate>(this));
}

}  // namespace rigid_impl::shape

CORE_DEFINE_CLASS(rigid_impl::shape::RI_Edge, "rigid_impl.shape.RI_Edge", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::shape::RI_Edge;
    c.field("lnormx", &T::lnormx);
    c.field("lnormy", &T::lnormy);
    c.field("gnormx", &T::gnormx);
    c.field("gnormy", &T::gnormy);
    c.field("length", &T::length);
    c.field("lprojection", &T::lprojection);
    c.field("gprojection", &T::gprojection);
    c.field("tp0", &T::tp0);
    c.field("tp1", &T::tp1);
    // A static has no member pointer to register, so a getter that ignores its object supplies it.
    c.property("internal", [](core::Object&) { return core::Value(rigid_impl::shape::RI_Edge::internal); });
})
