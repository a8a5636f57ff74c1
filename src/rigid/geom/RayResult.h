#pragma once
// One hit of a ray cast: the shape hit, the distance along the ray, the
// surface normal there (facing the ray) and whether the ray crossed the
// shape's boundary from inside.
//
// Only the engine's casts make results, each a facade over a pooled record
// (rigid_impl::geom::RI_ConvexRayResult). `dispose` gives the result back:
// a later cast hands out the same object again, filled anew, so a disposed
// result must not be kept; reading it or disposing it again raises
// core::Error.
//
// Ownership: whoever received the result owns it (and through it its record
// and normal) until it is disposed; then the pool holds it.

#include <string>

#include "../../rigid_impl/geom/RI_ConvexRayResult.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "rigid/geom/Vec2.h"

namespace rigid::shape {
class Shape;
}

namespace rigid::geom {

class RayResult : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_ConvexRayResult, RayResult> {
    CORE_CLASS(RayResult)
public:
    // Raises core::Error outside the engine's casts.
    RayResult();
    ~RayResult() override;

    // A read-only view.
    core::Ref<Vec2> get_normal();
    double get_distance();
    bool get_inner();
    core::Ref<shape::Shape> get_shape();
    void dispose();

    // "{ shape: <shape> distance: <distance> ?inner: <true|false> }".
    std::string toString() const override;

private:
    rigid_impl::geom::RI_ConvexRayResult& live(const char* what) const;
};

}  // namespace rigid::geom
