// The world's spatial queries and ray casts: each hands its arguments to the
// broadphase, whose search begins by bringing the world up to date.
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/space/RI_Broadphase.h"
#include "rigid_impl/space/RI_Space.h"

namespace rigid_impl::space {

namespace {

// Turns the outer filter of a ray cast into the inner one the broadphase takes. A null filter
// stays null instead of being dereferenced, so callers may leave it out. The pointer returned is
// borrowed: the outer filter must keep its inner object alive until the cast returns.
dynamics::RI_InteractionFilter* sqInnerFilter(rigid::dynamics::InteractionFilter* filter) {
    return filter ? filter->ri_inner.get() : nullptr;
}

}  // namespace

// The filter arrives here already as the inner object and goes on untouched, null included,
// whereas the ray casts below take the outer filter and unwrap it first. `output` is passed on by
// reference, and the list returned is the broadphase's answer.
core::Ref<rigid::shape::ShapeList> RI_Space::shapesUnderPoint(double x, double y,
                                                              dynamics::RI_InteractionFilter* filter,
                                                              const core::Ref<rigid::shape::ShapeList>& output) {
    return bphase->shapesUnderPoint(x, y, filter, output);
}

// The bodies come from a broadphase search of their own, not from the result of shapesUnderPoint,
// so a change made to one of the two here does not reach the other.
core::Ref<rigid::phys::BodyList> RI_Space::bodiesUnderPoint(double x, double y, dynamics::RI_InteractionFilter* filter,
                                                            const core::Ref<rigid::phys::BodyList>& output) {
    return bphase->bodiesUnderPoint(x, y, filter, output);
}

// The box goes on as its twin, as it stands (its own validation hook does not
// run).
core::Ref<rigid::shape::ShapeList> RI_Space::shapesInAABB(rigid::geom::AABB* aabb, bool strict, bool containment,
                                                          dynamics::RI_InteractionFilter* filter,
                                                          const core::Ref<rigid::shape::ShapeList>& output) {
    // `strict` and `containment` are neighbouring bools: swapped, they would still compile, so
    // their order has to be kept as the broadphase declares it.
    return bphase->shapesInAABB(aabb->ri_inner.get(), strict, containment, filter, output);
}

// `aabb` must not be null, as its inner box is read without a test, and it must hold that box
// until the search returns.
core::Ref<rigid::phys::BodyList> RI_Space::bodiesInAABB(rigid::geom::AABB* aabb, bool strict, bool containment,
                                                        dynamics::RI_InteractionFilter* filter,
                                                        const core::Ref<rigid::phys::BodyList>& output) {
    return bphase->bodiesInAABB(aabb->ri_inner.get(), strict, containment, filter, output);
}

core::Ref<rigid::shape::ShapeList> RI_Space::shapesInCircle(rigid::geom::Vec2* pos, double rad, bool containment,
                                                            dynamics::RI_InteractionFilter* filter,
                                                            const core::Ref<rigid::shape::ShapeList>& output) {
    // The centre is read into locals before the call, which fixes the order, x and then y; as call
    // arguments the two getters could run in either order. The search gets plain numbers and no
    // reference to `pos`.
    const double x = pos->get_x();
    const double y = pos->get_y();
    return bphase->shapesInCircle(x, y, rad, containment, filter, output);
}

// `pos` must not be null. The radius goes on as given, with no range check at this level.
core::Ref<rigid::phys::BodyList> RI_Space::bodiesInCircle(rigid::geom::Vec2* pos, double rad, bool containment,
                                                          dynamics::RI_InteractionFilter* filter,
                                                          const core::Ref<rigid::phys::BodyList>& output) {
    const double x = pos->get_x();
    const double y = pos->get_y();
    return bphase->bodiesInCircle(x, y, rad, containment, filter, output);
}

// The shape is already the inner object, so there is nothing to unwrap, and it reaches the
// broadphase without a null test here.
core::Ref<rigid::shape::ShapeList> RI_Space::shapesInShape(shape::RI_Shape* shape, bool containment,
                                                           dynamics::RI_InteractionFilter* filter,
                                                           const core::Ref<rigid::shape::ShapeList>& output) {
    return bphase->shapesInShape(shape, containment, filter, output);
}

core::Ref<rigid::phys::BodyList> RI_Space::bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                         dynamics::RI_InteractionFilter* filter,
                                                         const core::Ref<rigid::phys::BodyList>& output) {
    return bphase->bodiesInShape(shape, containment, filter, output);
}

// Gives a single result, so unlike the other queries it takes no `output` list. The ray must not
// be null, while the filter may be.
core::Ref<rigid::geom::RayResult> RI_Space::rayCast(rigid::geom::Ray* ray, bool inner,
                                                    rigid::dynamics::InteractionFilter* filter) {
    return bphase->rayCast(ray->ri_inner.get(), inner, sqInnerFilter(filter));
}

core::Ref<rigid::geom::RayResultList> RI_Space::rayMultiCast(rigid::geom::Ray* ray, bool inner,
                                                             rigid::dynamics::InteractionFilter* filter,
                                                             const core::Ref<rigid::geom::RayResultList>& output) {
    // The inner ray and filter are lent for the length of the call; `output` goes on as in the
    // shape and body queries.
    return bphase->rayMultiCast(ray->ri_inner.get(), inner, sqInnerFilter(filter), output);
}

}  // namespace rigid_impl::space
