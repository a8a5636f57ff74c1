#pragma once
// A ray: a half-line from an origin along a direction, up to a greatest
// distance (unbounded at first), that a space casts against its shapes.
//
// A facade over rigid_impl::geom::RI_Ray. `origin` and `direction` are live
// views: writing them (or setting the properties) changes the ray. The
// direction keeps the value given; the ray works with its unit direction,
// and measures every distance along it in world units. A direction of zero
// length or with a NaN or infinite component gives a ray that hits nothing
// (and whose points `at` a distance are NaN); so does a greatest distance of
// 0 or less, or NaN, or an origin that is not finite. None of these raises an
// error.
//
// Ownership: the ray owns its twin, which owns the two views; a view the
// program keeps outlives the ray as a vector of its own.

#include "../../rigid_impl/geom/RI_Ray.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class Ray : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_Ray, Ray> {
    CORE_CLASS(Ray)
public:
    // Weak arguments go back to their pool once both were read.
    Ray(const core::Ref<Vec2>& origin, const core::Ref<Vec2>& direction);
    ~Ray() override;

    // The same record on every read, made empty on the first.
    core::Ref<core::Record> get_userData();
    core::Ref<Vec2> get_origin();
    // Copies the vector's value into the view (a weak vector is released)
    // and answers the view.
    core::Ref<Vec2> set_origin(const core::Ref<Vec2>& origin);
    core::Ref<Vec2> get_direction();
    core::Ref<Vec2> set_direction(const core::Ref<Vec2>& direction);
    double get_maxDistance() const;
    double set_maxDistance(double maxDistance);

    // A new box around the ray's extent, infinite on the sides an unbounded
    // ray runs to.
    core::Ref<AABB> aabb();
    // The point at that distance along the ray.
    core::Ref<Vec2> at(double distance, bool weak = false);
    // A ray with the same origin, direction and greatest distance (the user
    // data is not copied).
    core::Ref<Ray> copy();
    // The ray from start towards end, ending there.
    static core::Ref<Ray> fromSegment(const core::Ref<Vec2>& start, const core::Ref<Vec2>& end);

private:
    rigid_impl::geom::RI_Ray& ray() const { return *ri_inner; }
};

}  // namespace rigid::geom
