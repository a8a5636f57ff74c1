#include "rigid_impl/geom/RI_AABB.h"

#include "core/Number.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

core::Ref<RI_AABB> RI_AABB::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_AABB::clearPool>()))

// The corner views' twins call back into this box; a view the program still
// holds must not reach a box that is gone or pooled.
static void detachView(const core::Ref<rigid::geom::Vec2>& view) { RI_Vec2::detachHooks(view); }

RI_AABB::RI_AABB() = default;

RI_AABB::~RI_AABB() {
    detachView(wrap_min);
    detachView(wrap_max);
    util::ri_dropChain(next);
}

core::Ref<RI_AABB> RI_AABB::take() { return util::ri_takeFree(ri_pool); }

void RI_AABB::giveBack(const core::Ref<RI_AABB>& b) {
    b->free();
    util::ri_pushFree(ri_pool, b);
}

void RI_AABB::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<RI_AABB> RI_AABB::get(double minx, double miny, double maxx, double maxy) {
    core::Ref<RI_AABB> b = take();
    b->minx = minx;
    b->miny = miny;
    b->maxx = maxx;
    b->maxy = maxy;
    return b;
}

core::Ref<RI_AABB> RI_AABB::copy() const { return get(minx, miny, maxx, maxy); }

void RI_AABB::free() {
    util::RI_Maker<rigid::geom::AABB>::unbind(this);
    // The program may keep a view; the box it showed goes to the pool and on
    // to another owner.
    detachView(wrap_max);
    detachView(wrap_min);
    wrap_max = nullptr;
    wrap_min = nullptr;
    _invalidate = nullptr;
    _validate = nullptr;
}

core::Ref<rigid::geom::AABB> RI_AABB::wrapper() {
    return util::RI_Maker<rigid::geom::AABB>::wrap(this, "rigid.geom.AABB", &RI_AABB::giveBack);
}

core::Ref<rigid::geom::Vec2> RI_AABB::makeCornerView(double x, double y, util::RI_Fn<void(RI_Vec2*)> onWrite,
                                                     util::RI_Fn<void()> onRead) {
    core::Ref<rigid::geom::Vec2> view = RI_Vec2::takePublic(x, y, false);
    RI_Vec2* twin = view->ri_inner.get();
    twin->weak = false;
    twin->_inuse = true;
    // The bounds of shapes and bodies are the engine's: their views show the
    // corner but never write it.
    if (_immutable)
        twin->_immutable = true;
    else
        twin->_invalidate = onWrite;
    twin->_validate = onRead;
    return view;
}

core::Ref<rigid::geom::Vec2> RI_AABB::getmin() {
    if (!wrap_min)
        wrap_min = makeCornerView(minx, miny, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_AABB::mod_min>(this),
                                  util::RI_Fn<void()>::bind<&RI_AABB::dom_min>(this));
    return wrap_min;
}

core::Ref<rigid::geom::Vec2> RI_AABB::getmax() {
    if (!wrap_max)
        wrap_max = makeCornerView(maxx, maxy, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_AABB::mod_max>(this),
                                  util::RI_Fn<void()>::bind<&RI_AABB::dom_max>(this));
    return wrap_max;
}

void RI_AABB::dom_min() {
    validate();
    RI_Vec2* twin = wrap_min->ri_inner.get();
    twin->x = minx;
    twin->y = miny;
}

void RI_AABB::dom_max() {
    validate();
    RI_Vec2* twin = wrap_max->ri_inner.get();
    twin->x = maxx;
    twin->y = maxy;
}

// `!=` is true when either side is NaN, which must count as a change.
void RI_AABB::mod_min(RI_Vec2* v) {
    if (v->x != minx || v->y != miny) {
        minx = v->x;
        miny = v->y;
        invalidate();
    }
}

void RI_AABB::mod_max(RI_Vec2* v) {
    if (v->x != maxx || v->y != maxy) {
        maxx = v->x;
        maxy = v->y;
        invalidate();
    }
}

bool RI_AABB::containsPoint(const RI_Vec2& v) const { return v.x >= minx && maxx >= v.x && v.y >= miny && maxy >= v.y; }

void RI_AABB::combine(const RI_AABB& x) {
    // Strict comparisons: a NaN bound of x is never taken over.
    if (minx > x.minx) minx = x.minx;
    if (x.maxx > maxx) maxx = x.maxx;
    if (miny > x.miny) miny = x.miny;
    if (x.maxy > maxy) maxy = x.maxy;
}

void RI_AABB::setExpand(const RI_AABB& a, double margin) {
    minx = a.minx - margin;
    miny = a.miny - margin;
    maxx = a.maxx + margin;
    maxy = a.maxy + margin;
}

void RI_AABB::setExpandPoint(double x, double y) {
    // Four independent tests: on an inverted box both bounds of an axis move.
    if (minx > x) minx = x;
    if (x > maxx) maxx = x;
    if (miny > y) miny = y;
    if (y > maxy) maxy = y;
}

std::string RI_AABB::toString() const {
    return "{ x: " + core::formatFloat(minx) + " y: " + core::formatFloat(miny) +
           " w: " + core::formatFloat(maxx - minx) + " h: " + core::formatFloat(maxy - miny) + " }";
}

}  // namespace rigid_impl::geom
