/*
 * Routes shape insertion and removal to one of two concrete broadphases by a flag and supplies the
 * steps both can share, while the queries and casts here are defaults that find nothing. One kept
 * polygon and one kept circle are rescaled to the region of the current query, so that the
 * ordinary shape tests can run against them. Both are resized through the same scratch matrix, and
 * each hangs on a static body of its own. For a single ray cast, castShape looks for a hit below a
 * distance limit, and keepNearer stores that hit and tightens the limit for the next candidate.
 */
#include "rigid_impl/space/RI_Broadphase.h"

#include <utility>

#include "rigid/geom/Mat23.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/dynamics/RI_InteractionFilter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/geom/RI_Geom.h"
#include "rigid_impl/geom/RI_Ray.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_DynAABBPhase.h"
#include "rigid_impl/space/RI_ShapeSync.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/space/RI_SweepPhase.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::space {

using util::RI_Flags;

RI_Broadphase::~RI_Broadphase() = default;

// Goes through the typed pointer rather than a virtual call, so `is_sweep` and the matching
// pointer must be set before the first shape arrives. `remove` relies on the same pairing.
void RI_Broadphase::insert(shape::RI_Shape* shape) {
    if (is_sweep)
        sweep->insert_(shape);
    else
        dynab->insert_(shape);
}

// A sweep broadphase ignores the request.
void RI_Broadphase::reserve(size_t shapes) {
    if (!is_sweep) dynab->reserve(shapes);
}

void RI_Broadphase::remove(shape::RI_Shape* shape) {
    if (is_sweep)
        sweep->remove_(shape);
    else
        dynab->remove_(shape);
}

void RI_Broadphase::sync(shape::RI_Shape* shape) { ri_syncShape(*this, shape); }

void RI_Broadphase::broadphase(RI_Space*, bool) {}

void RI_Broadphase::clear() {}

// The default returns null and leaves `output` untouched, even when the caller passed a list. The
// other list queries below follow the same pattern.
core::Ref<rigid::shape::ShapeList> RI_Broadphase::shapesUnderPoint(double, double, dynamics::RI_InteractionFilter*,
                                                                   const core::Ref<rigid::shape::ShapeList>&) {
    return nullptr;
}

core::Ref<rigid::phys::BodyList> RI_Broadphase::bodiesUnderPoint(double, double, dynamics::RI_InteractionFilter*,
                                                                 const core::Ref<rigid::phys::BodyList>&) {
    return nullptr;
}

namespace {

// A static body that belongs to no world, holding one temporary query shape
// so that the shape's world data can be computed. A shape does not keep its
// body: the broadphase does.
core::Ref<rigid::phys::Body> hangOnOwnBody(const core::Ref<rigid::shape::Shape>& shape) {
    // The caller must keep the returned reference, because nothing else here holds the body once
    // this function returns.
    auto body = core::make<rigid::phys::Body>(rigid::phys::BodyType::get_STATIC());
    body->get_shapes()->add(shape);
    return body;
}

}  // namespace

// Builds a rectangle on the first call. Later calls reuse it, mapping its present box onto the
// requested one by a scale and a shift per axis. For example, with a present x range of 1 to 3 and
// a requested range of 10 to 16, sx is 6 / 2 = 3 and tx is 10 - 3 * 1 = 7, which sends 1 to 10 and
// 3 to 16.
void RI_Broadphase::updateAABBShape(geom::RI_AABB* aabb) {
    if (!aabbShape) {
        aabbShape = core::make<rigid::shape::Polygon>(core::Value(
            rigid::shape::Polygon::rect(aabb->minx, aabb->miny, aabb->maxx - aabb->minx, aabb->maxy - aabb->miny)));
        aabbBody = hangOnOwnBody(aabbShape);
    } else {
        // This box is current because every call ends by validating it. It is a reference into the
        // polygon's own data, so all matrix entries are worked out before `transform` changes the
        // polygon.
        const geom::RI_AABB& ab = *aabbShape->ri_inner->aabb;
        const double sx = (aabb->maxx - aabb->minx) / (ab.maxx - ab.minx);
        const double sy = (aabb->maxy - aabb->miny) / (ab.maxy - ab.miny);
        // The circle query writes to this matrix too, so all six entries are set on each use and
        // nothing carries over from the previous query.
        if (!matrix) matrix = core::make<rigid::geom::Mat23>();
        matrix->set_a(sx);
        matrix->set_b(0);
        matrix->set_c(0);
        matrix->set_d(sy);
        matrix->set_tx(aabb->minx - sx * ab.minx);
        matrix->set_ty(aabb->miny - sy * ab.miny);
        aabbShape->transform(matrix);
    }
    shape::RI_Shape* s = aabbShape->ri_inner.get();
    // Both branches need this: a new polygon and a transformed one must each have their derived
    // data ready before a query tests against them, and the next resize starts from this box.
    s->validate_aabb();
    s->polygon->validate_gaxi();
}

core::Ref<rigid::shape::ShapeList> RI_Broadphase::shapesInAABB(geom::RI_AABB*, bool, bool,
                                                               dynamics::RI_InteractionFilter*,
                                                               const core::Ref<rigid::shape::ShapeList>&) {
    return nullptr;
}

core::Ref<rigid::phys::BodyList> RI_Broadphase::bodiesInAABB(geom::RI_AABB*, bool, bool,
                                                             dynamics::RI_InteractionFilter*,
                                                             const core::Ref<rigid::phys::BodyList>&) {
    return nullptr;
}

void RI_Broadphase::shapeTwinsInAABB(geom::RI_AABB*, util::RIList_RI_Shape&) {}

void RI_Broadphase::bodyTwinsInAABB(geom::RI_AABB*, util::RIList_RI_Body&) {}

// Resizes the kept circle as updateAABBShape does the polygon, but with one scale for both axes so
// that it stays a circle. Growing from radius 2 to 5 gives a scale of 2.5; with localCOMx at 4 and
// x at 1, tx is 1 - 2.5 * 4 = -9, and the old centre lands on 2.5 * 4 - 9 = 1.
void RI_Broadphase::updateCircShape(double x, double y, double r) {
    if (!circShape) {
        core::Ref<rigid::geom::Vec2> centre = rigid::geom::Vec2::get(x, y);
        circShape = core::make<rigid::shape::Circle>(r, centre);
        circBody = hangOnOwnBody(circShape);
    } else {
        shape::RI_Shape* s = circShape->ri_inner.get();
        const double scale = r / s->circle->radius;
        if (!matrix) matrix = core::make<rigid::geom::Mat23>();
        matrix->set_a(scale);
        matrix->set_b(0);
        matrix->set_c(0);
        matrix->set_d(scale);
        matrix->set_tx(x - scale * s->localCOMx);
        matrix->set_ty(y - scale * s->localCOMy);
        circShape->transform(matrix);
    }
    circShape->ri_inner->validate_aabb();
}

core::Ref<rigid::shape::ShapeList> RI_Broadphase::shapesInCircle(double, double, double, bool,
                                                                 dynamics::RI_InteractionFilter*,
                                                                 const core::Ref<rigid::shape::ShapeList>&) {
    return nullptr;
}

core::Ref<rigid::phys::BodyList> RI_Broadphase::bodiesInCircle(double, double, double, bool,
                                                               dynamics::RI_InteractionFilter*,
                                                               const core::Ref<rigid::phys::BodyList>&) {
    return nullptr;
}

void RI_Broadphase::validateShape(shape::RI_Shape* s) { geom::RI_Geom::validateShape(s); }

core::Ref<rigid::shape::ShapeList> RI_Broadphase::shapesInShape(shape::RI_Shape*, bool, dynamics::RI_InteractionFilter*,
                                                                const core::Ref<rigid::shape::ShapeList>&) {
    return nullptr;
}

core::Ref<rigid::phys::BodyList> RI_Broadphase::bodiesInShape(shape::RI_Shape*, bool, dynamics::RI_InteractionFilter*,
                                                              const core::Ref<rigid::phys::BodyList>&) {
    return nullptr;
}

// The query's filter is the one asked, with the shape's own filter as the argument; a null query
// filter skips the test altogether.
bool RI_Broadphase::filterAccepts(const dynamics::RI_InteractionFilter* filter, const shape::RI_Shape* s) noexcept {
    return !filter || filter->shouldCollide(s->filter.get());
}

core::Ref<rigid::geom::RayResult> RI_Broadphase::castShape(geom::RI_Ray& ray, shape::RI_Shape* s, bool inner,
                                                           double limit) {
    // Whatever is not a circle is treated as a polygon, so a further shape type would need its own
    // branch here and in castShapeAll.
    if (s->type == RI_Flags::id_ShapeType_CIRCLE) return ray.circlesect(s->circle, inner, limit);
    return ray.polysect(s->polygon, inner, limit);
}

void RI_Broadphase::castShapeAll(geom::RI_Ray& ray, shape::RI_Shape* s, bool inner, rigid::geom::RayResultList* list) {
    if (s->type == RI_Flags::id_ShapeType_CIRCLE)
        ray.circlesect2(s->circle, inner, list);
    else
        ray.polysect2(s->polygon, inner, list);
}

// Does not compare distances itself: it relies on `hit` having been found with the current
// `limit`, as castShape does. With a best at 6, `limit` is 6, so a later hit must be nearer, say
// at 4; the one at 6 is then freed and `limit` becomes 4.
void RI_Broadphase::keepNearer(core::Ref<rigid::geom::RayResult>& best, core::Ref<rigid::geom::RayResult> hit,
                               double& limit) {
    // A miss leaves both the best hit and the limit as they were.
    if (!hit) return;
    // The distance has to be read before the move below empties `hit`.
    limit = hit->ri_inner->toiDistance;
    if (best) best->ri_inner->free();
    best = std::move(hit);
}

core::Ref<rigid::geom::RayResult> RI_Broadphase::rayCast(geom::RI_Ray*, bool, dynamics::RI_InteractionFilter*) {
    return nullptr;
}

core::Ref<rigid::geom::RayResultList> RI_Broadphase::rayMultiCast(geom::RI_Ray*, bool, dynamics::RI_InteractionFilter*,
                                                                  const core::Ref<rigid::geom::RayResultList>&) {
    return nullptr;
}

}  // namespace rigid_impl::space
