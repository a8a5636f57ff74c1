/*
 * Hands out ray and convex cast hits as pairs of a public result and an internal record, and
 * recycles both together. getRay and getConvex take a pair from their pool, or make one when it is
 * empty, and then fill the record. disposeOnce sends the record through free(), which gives up the
 * hit's vectors and shape and puts the pair back. A non-null normal marks a record as handed out,
 * and the checks before use and disposal rest on that.
 */
#include "rigid_impl/geom/RI_ConvexRayResult.h"

#include <string>
#include <utility>

#include "core/Error.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

// Heads of two lists linked through `next`. They stay separate because takeResultPair casts the
// pooled object to the public type of its pool without checking it.
core::Ref<RI_ConvexRayResult> RI_ConvexRayResult::rayPool;
core::Ref<RI_ConvexRayResult> RI_ConvexRayResult::convexPool;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_ConvexRayResult::clearPools>()))

namespace {

// A vector the record holds while it is handed out.
void holdResultVector(const core::Ref<rigid::geom::Vec2>& v) {
    v->ri_inner->_immutable = true;
    v->ri_inner->_inuse = true;
}

// Undoes holdResultVector and disposes the vector. Null is accepted because a ray hit has no
// position; the reference ends up null, which for the normal is also the disposed mark.
void releaseResultVector(core::Ref<rigid::geom::Vec2>& v) {
    if (!v) return;
    if (v->ri_inner) {
        v->ri_inner->_immutable = false;
        v->ri_inner->_inuse = false;
        RI_Vec2::disposePublic(*v);
    }
    v = nullptr;
}

// The head of a pool with its public result, or a new pair made by `make`.
template <class Public, class Bind>
core::Ref<Public> takeResultPair(core::Ref<RI_ConvexRayResult>& pool, const char* name, Bind bind,
                                 core::Ref<RI_ConvexRayResult>& record) {
    if (pool) {
        record = util::ri_takeFree(pool);
        // Moving the reference out ends the cycle between record and public result, so a result in
        // use is not kept alive by its own record.
        core::Ref<core::Object> kept = std::move(record->ri_pooledOuter);
        return core::Ref<Public>(static_cast<Public*>(kept.get()));
    }
    // requireInternal lets construction through only while this flag is up. The guard lowers it on
    // every way out, including a throw from make.
    RI_ConvexRayResult::internal = true;
    struct Lower {
        ~Lower() { RI_ConvexRayResult::internal = false; }
    } lower;
    core::Ref<Public> made = util::RI_Maker<Public>::make(name);
    record = core::make<RI_ConvexRayResult>();
    made->ri_inner = record;
    bind(*record, made.get());
    return made;
}

void drainResultPool(core::Ref<RI_ConvexRayResult>& pool) {
    while (pool) {
        // The local reference keeps the record alive while its partner is let go, and the head has
        // already moved on to the next record by then.
        core::Ref<RI_ConvexRayResult> record = std::move(pool);
        pool = std::move(record->next);
        // The record and its public result hold each other while pooled.
        record->ri_pooledOuter = nullptr;
    }
}

}  // namespace

RI_ConvexRayResult::RI_ConvexRayResult() = default;

RI_ConvexRayResult::~RI_ConvexRayResult() { util::ri_dropChain(next); }

void RI_ConvexRayResult::free() {
    releaseResultVector(normal);
    releaseResultVector(position);
    // Dropped here so that a pooled record does not keep a shape alive.
    shape = nullptr;
    toiDistance = 0;
    // A record whose public result went has nothing to be handed out with.
    core::Ref<core::Object> partner = convex ? core::Ref<core::Object>(convex) : core::Ref<core::Object>(ray);
    if (!partner) return;
    ri_pooledOuter = std::move(partner);
    // The record goes back to the pool of its own kind, with ri_pooledOuter already set, since
    // takeResultPair relies on finding the partner there.
    util::ri_pushFree(convex ? convexPool : rayPool, core::Ref<RI_ConvexRayResult>(this));
}

core::Ref<rigid::geom::RayResult> RI_ConvexRayResult::getRay(const core::Ref<rigid::geom::Vec2>& normal,
                                                             double distance, bool inner,
                                                             const core::Ref<rigid::shape::Shape>& shape) {
    core::Ref<RI_ConvexRayResult> record;
    core::Ref<rigid::geom::RayResult> result = takeResultPair<rigid::geom::RayResult>(
        rayPool, "rigid.geom.RayResult", [](RI_ConvexRayResult& r, rigid::geom::RayResult* p) { r.ray = p; }, record);
    // The caller's vector itself is kept, not a copy, and free() disposes it, so the caller gives
    // it up here.
    holdResultVector(normal);
    record->normal = normal;
    record->toiDistance = distance;
    record->inner = inner;
    record->shape = shape;
    return result;
}

core::Ref<rigid::geom::ConvexResult> RI_ConvexRayResult::getConvex(const core::Ref<rigid::geom::Vec2>& normal,
                                                                   const core::Ref<rigid::geom::Vec2>& position,
                                                                   double toi,
                                                                   const core::Ref<rigid::shape::Shape>& shape) {
    core::Ref<RI_ConvexRayResult> record;
    core::Ref<rigid::geom::ConvexResult> result = takeResultPair<rigid::geom::ConvexResult>(
        convexPool, "rigid.geom.ConvexResult",
        [](RI_ConvexRayResult& r, rigid::geom::ConvexResult* p) { r.convex = p; }, record);
    // The normal and the position must be two different vectors, because free() disposes each of
    // them.
    holdResultVector(normal);
    holdResultVector(position);
    record->normal = normal;
    record->position = position;
    // One field serves both kinds: a convex hit at toi 0.5 stores 0.5 here, while a ray hit at
    // distance 12 stores 12.
    record->toiDistance = toi;
    record->shape = shape;
    return result;
}

void RI_ConvexRayResult::requireInternal(const char* what) {
    if (!internal)
        throw core::Error(std::string("Error: ") + what + " cannot be made by a program; casts hand out their hits");
}

void RI_ConvexRayResult::requireHandedOut(const char* what) const {
    // A record in its pool has given its normal back.
    if (!normal)
        throw core::Error(std::string("Error: ") + what +
                          ": this result was disposed and may already show another hit");
}

void RI_ConvexRayResult::disposeOnce() {
    // free() nulls the normal, so a second call in a row throws here instead of pushing the record
    // into its pool twice.
    if (!normal) throw core::Error("Error: This object has been disposed already and cannot be disposed again");
    free();
}

std::string RI_ConvexRayResult::shapeText() const { return shape ? shape->toString() : std::string("null"); }

// Empties only what is pooled; results still handed out are untouched and can return to the pools
// later.
void RI_ConvexRayResult::clearPools() {
    drainResultPool(rayPool);
    drainResultPool(convexPool);
}

}  // namespace rigid_impl::geom

CORE_DEFINE_CLASS(rigid_impl::geom::RI_ConvexRayResult, "rigid_impl.geom.RI_ConvexRayResult", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::geom::RI_ConvexRayResult;
                      c.field("inner", &T::inner);
                      c.field("toiDistance", &T::toiDistance);
                  })
