// The world's queries on the public space: each checks and unwraps its
// arguments and lets the internal world search.
#include <cmath>
#include <string>

#include "core/Error.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/ConvexResultList.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid::space {

namespace {

// Joins the method name and the reason with one space, so callers pass the bare name: "rayCast"
// and "needs a ray, not null" give "Error: Space::rayCast needs a ray, not null". It never
// returns, which lets the checks below use a tested pointer straight after the call.
[[noreturn]] void refuseQuery(const char* what, const char* why) {
    throw core::Error(std::string("Error: Space::") + what + " " + why);
}

// A pre-handler runs in the middle of the step, while the broadphase walks
// its pairs and bodies stand where the continuous pass put them: a search
// there would rebuild the trees under the step's feet.
void requireBetweenSteps(const rigid_impl::space::RI_Space& space, const char* what) {
    if (space.midstep) refuseQuery(what, "cannot be called while the space steps (from a pre-handler)");
}

// Null is refused before the raw pointer is handed on. The coordinates are not tested for being
// finite here; requireCentre adds that for the circle queries.
void requirePoint(const core::Ref<geom::Vec2>& v, const char* what) {
    if (!v) refuseQuery(what, "needs a point, not null");
    geom::Vec2::requireLive(v.get(), what);
}

// The temporary query shapes are resized from one query's box or circle to
// the next: an empty, inverted or unbounded one would leave them broken.
void requireBox(const core::Ref<geom::AABB>& aabb, const char* what) {
    if (!aabb) refuseQuery(what, "needs a box, not null");
    const rigid_impl::geom::RI_AABB& b = *aabb->ri_inner;
    const double w = b.maxx - b.minx;
    const double h = b.maxy - b.miny;
    // The comparisons are negated so that NaN is refused too, since it fails every ordering test.
    // With minx 2 and maxx 2 the width is 0 and fails `w > 0`; with minx 0 and maxx infinite it
    // passes that test and is stopped by isfinite.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        refuseQuery(what, "needs a box of positive, finite width and height");
}

// Zero, negative radii and NaN fail `radius > 0`; infinity passes it and is caught by the second
// test.
void requireRadius(double radius, const char* what) {
    if (!(radius > 0) || !std::isfinite(radius)) refuseQuery(what, "needs a positive, finite radius");
}

// requirePoint has to run first, as the coordinates are read through the pointer right after it.
void requireCentre(const core::Ref<geom::Vec2>& v, const char* what) {
    requirePoint(v, what);
    if (!std::isfinite(v->get_x()) || !std::isfinite(v->get_y())) refuseQuery(what, "needs a finite centre");
}

// A shape on no body has no world data to test with.
rigid_impl::shape::RI_Shape* queryShape(const core::Ref<shape::Shape>& shape, const char* what) {
    if (!shape) refuseQuery(what, "needs a shape, not null");
    rigid_impl::shape::RI_Shape* s = shape->ri_inner.get();
    if (!s->body) refuseQuery(what, "needs a shape that is on a body");
    // The pointer is borrowed from the caller's shape: it is for use within this one query and not
    // to be kept.
    return s;
}

// Null stays null and means no filter. The point, box, circle and shape queries pass this inner
// record on, while the casts further down pass the public filter itself.
rigid_impl::dynamics::RI_InteractionFilter* innerFilter(const core::Ref<dynamics::InteractionFilter>& filter) {
    return filter ? filter->ri_inner.get() : nullptr;
}

// Only null is refused. A ray without usable direction, reach or origin is let through, because it
// has to end as no hit and not as an error.
void requireRay(const core::Ref<geom::Ray>& ray, const char* what) {
    if (!ray) refuseQuery(what, "needs a ray, not null");
}

}  // namespace

core::Ref<shape::ShapeList> Space::shapesUnderPoint(const core::Ref<geom::Vec2>& point,
                                                    const core::Ref<dynamics::InteractionFilter>& filter,
                                                    const core::Ref<shape::ShapeList>& output) {
    // The step check comes before the arguments are looked at, so a call from a pre-handler gets
    // the same error whatever it passes.
    requireBetweenSteps(*ri_inner, "shapesUnderPoint");
    requirePoint(point, "shapesUnderPoint");
    const double x = point->get_x();
    const double y = point->get_y();
    core::Ref<shape::ShapeList> found = ri_inner->shapesUnderPoint(x, y, innerFilter(filter), output);
    // A weak vector goes back to its pool only after its last use, which is why the result waits
    // in `found`. When a check above throws, this line is not reached and the vector stays with
    // the caller.
    geom::Vec2::releaseWeak(point);
    return found;
}

core::Ref<phys::BodyList> Space::bodiesUnderPoint(const core::Ref<geom::Vec2>& point,
                                                  const core::Ref<dynamics::InteractionFilter>& filter,
                                                  const core::Ref<phys::BodyList>& output) {
    requireBetweenSteps(*ri_inner, "bodiesUnderPoint");
    requirePoint(point, "bodiesUnderPoint");
    const double x = point->get_x();
    const double y = point->get_y();
    core::Ref<phys::BodyList> found = ri_inner->bodiesUnderPoint(x, y, innerFilter(filter), output);
    // Nothing may read `point` after this, as a pooled vector can be handed out again for another
    // use.
    geom::Vec2::releaseWeak(point);
    return found;
}

core::Ref<shape::ShapeList> Space::shapesInAABB(const core::Ref<geom::AABB>& aabb, bool containment, bool strict,
                                                const core::Ref<dynamics::InteractionFilter>& filter,
                                                const core::Ref<shape::ShapeList>& output) {
    requireBetweenSteps(*ri_inner, "shapesInAABB");
    requireBox(aabb, "shapesInAABB");
    // The two flags trade places: this method takes containment before strict, the inner one
    // strict before containment. Both are bool, so the compiler would not notice a mix-up. A call
    // with containment true and strict false arrives inside as (box, false, true).
    return ri_inner->shapesInAABB(aabb.get(), strict, containment, innerFilter(filter), output);
}

core::Ref<phys::BodyList> Space::bodiesInAABB(const core::Ref<geom::AABB>& aabb, bool containment, bool strict,
                                              const core::Ref<dynamics::InteractionFilter>& filter,
                                              const core::Ref<phys::BodyList>& output) {
    requireBetweenSteps(*ri_inner, "bodiesInAABB");
    requireBox(aabb, "bodiesInAABB");
    // The flags are swapped here as in shapesInAABB; keep both calls in step if either signature
    // changes.
    return ri_inner->bodiesInAABB(aabb.get(), strict, containment, innerFilter(filter), output);
}

core::Ref<shape::ShapeList> Space::shapesInCircle(const core::Ref<geom::Vec2>& position, double radius,
                                                  bool containment,
                                                  const core::Ref<dynamics::InteractionFilter>& filter,
                                                  const core::Ref<shape::ShapeList>& output) {
    requireBetweenSteps(*ri_inner, "shapesInCircle");
    requireCentre(position, "shapesInCircle");
    requireRadius(radius, "shapesInCircle");
    // The vector itself is passed, not its coordinates as in shapesUnderPoint, so it must stay
    // live until the search is back. The release therefore cannot move above this call.
    core::Ref<shape::ShapeList> found =
        ri_inner->shapesInCircle(position.get(), radius, containment, innerFilter(filter), output);
    geom::Vec2::releaseWeak(position);
    return found;
}

core::Ref<phys::BodyList> Space::bodiesInCircle(const core::Ref<geom::Vec2>& position, double radius, bool containment,
                                                const core::Ref<dynamics::InteractionFilter>& filter,
                                                const core::Ref<phys::BodyList>& output) {
    requireBetweenSteps(*ri_inner, "bodiesInCircle");
    requireCentre(position, "bodiesInCircle");
    requireRadius(radius, "bodiesInCircle");
    core::Ref<phys::BodyList> found =
        ri_inner->bodiesInCircle(position.get(), radius, containment, innerFilter(filter), output);
    geom::Vec2::releaseWeak(position);
    return found;
}

core::Ref<shape::ShapeList> Space::shapesInShape(const core::Ref<shape::Shape>& shape, bool containment,
                                                 const core::Ref<dynamics::InteractionFilter>& filter,
                                                 const core::Ref<shape::ShapeList>& output) {
    requireBetweenSteps(*ri_inner, "shapesInShape");
    rigid_impl::shape::RI_Shape* s = queryShape(shape, "shapesInShape");
    // A null `output` is passed on as null, so the returned list is then the only way to the hits.
    // A caller that ignores the result has to give a list of its own, as shapesInBody does.
    return ri_inner->shapesInShape(s, containment, innerFilter(filter), output);
}

core::Ref<phys::BodyList> Space::bodiesInShape(const core::Ref<shape::Shape>& shape, bool containment,
                                               const core::Ref<dynamics::InteractionFilter>& filter,
                                               const core::Ref<phys::BodyList>& output) {
    requireBetweenSteps(*ri_inner, "bodiesInShape");
    rigid_impl::shape::RI_Shape* s = queryShape(shape, "bodiesInShape");
    // With containment this can also take bodies out of `output`, so a list filled by an earlier
    // query may come back shorter.
    return ri_inner->bodiesInShape(s, containment, innerFilter(filter), output);
}

core::Ref<shape::ShapeList> Space::shapesInBody(const core::Ref<phys::Body>& body,
                                                const core::Ref<dynamics::InteractionFilter>& filter,
                                                const core::Ref<shape::ShapeList>& output) {
    // The step check and the shape checks are left to shapesInShape, which makes them for each
    // shape of the body.
    if (!body) refuseQuery("shapesInBody", "needs a body, not null");
    // The list has to exist before the loop: with null passed on, each shape would get a new list
    // and its hits would be lost, since the loop drops the return values.
    core::Ref<shape::ShapeList> out = output ? output : core::make<shape::ShapeList>();
    // Each inner shape is turned back into its public one, because the public query is what gets
    // called. The passes share `out`, so the hits stand in the body's shape order.
    for (auto* node = body->ri_inner->shapes->head; node; node = node->next)
        shapesInShape(node->elt->wrapper(), false, filter, out);
    return out;
}

core::Ref<phys::BodyList> Space::bodiesInBody(const core::Ref<phys::Body>& body,
                                              const core::Ref<dynamics::InteractionFilter>& filter,
                                              const core::Ref<phys::BodyList>& output) {
    if (!body) refuseQuery("bodiesInBody", "needs a body, not null");
    // As in shapesInBody, one list is made up front for every pass. Here it also keeps the result
    // free of repeats: a pass does not add a body that an earlier one put in.
    core::Ref<phys::BodyList> out = output ? output : core::make<phys::BodyList>();
    // Containment stays false, so the passes only add. With it on, the pass for a second shape
    // could take out a body that the first had found.
    for (auto* node = body->ri_inner->shapes->head; node; node = node->next)
        bodiesInShape(node->elt->wrapper(), false, filter, out);
    return out;
}

namespace {

// The sweeps measure time forwards over a finite motion.
void requireCastTime(double deltaTime, const char* what) {
    // Zero is accepted, unlike for a radius, and asks about the shape where it stands. NaN fails
    // `deltaTime >= 0` and is refused with the negative times; infinity needs the second test.
    if (!(deltaTime >= 0) || !std::isfinite(deltaTime)) refuseQuery(what, "needs a finite time that is not negative");
}

}  // namespace

core::Ref<geom::ConvexResult> Space::convexCast(const core::Ref<shape::Shape>& shape, double deltaTime, bool liveSweep,
                                                const core::Ref<dynamics::InteractionFilter>& filter) {
    requireBetweenSteps(*ri_inner, "convexCast");
    rigid_impl::shape::RI_Shape* s = queryShape(shape, "convexCast");
    requireCastTime(deltaTime, "convexCast");
    // The inner cast takes the filter before `liveSweep`, the reverse of this method's order. The
    // filter goes on as the public object, not through innerFilter.
    return ri_inner->convexCast(s, deltaTime, filter.get(), liveSweep);
}

core::Ref<geom::ConvexResultList> Space::convexMultiCast(const core::Ref<shape::Shape>& shape, double deltaTime,
                                                         bool liveSweep,
                                                         const core::Ref<dynamics::InteractionFilter>& filter,
                                                         const core::Ref<geom::ConvexResultList>& output) {
    requireBetweenSteps(*ri_inner, "convexMultiCast");
    rigid_impl::shape::RI_Shape* s = queryShape(shape, "convexMultiCast");
    requireCastTime(deltaTime, "convexMultiCast");
    // The order of filter and `liveSweep` changes as in convexCast. `output` goes on as given,
    // null included, so read the hits from the returned list.
    return ri_inner->convexMultiCast(s, deltaTime, filter.get(), liveSweep, output);
}

core::Ref<geom::RayResult> Space::rayCast(const core::Ref<geom::Ray>& ray, bool inner,
                                          const core::Ref<dynamics::InteractionFilter>& filter) {
    requireBetweenSteps(*ri_inner, "rayCast");
    requireRay(ray, "rayCast");
    // Unlike in the convex casts, the flag keeps its place before the filter. The ray is lent as a
    // raw pointer for the length of the call.
    return ri_inner->rayCast(ray.get(), inner, filter.get());
}

core::Ref<geom::RayResultList> Space::rayMultiCast(const core::Ref<geom::Ray>& ray, bool inner,
                                                   const core::Ref<dynamics::InteractionFilter>& filter,
                                                   const core::Ref<geom::RayResultList>& output) {
    requireBetweenSteps(*ri_inner, "rayMultiCast");
    requireRay(ray, "rayMultiCast");
    // Existing entries of `output` count in the ordering, since hits are inserted by distance and
    // not appended: a hit at 3 goes between entries at 2 and 5.
    return ri_inner->rayMultiCast(ray.get(), inner, filter.get(), output);
}

}  // namespace rigid::space
