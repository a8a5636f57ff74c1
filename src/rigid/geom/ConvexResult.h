#pragma once
// One hit of a convex cast: the shape hit, the time of impact, the contact
// position and the surface normal there.
//
// Only the engine's casts make results, each a facade over a pooled record
// (rigid_impl::geom::RI_ConvexRayResult), recycled through `dispose` as a
// RayResult is: reading a disposed result or disposing it again raises
// core::Error.
//
// Ownership: whoever received the result owns it until it is disposed; then
// the pool holds it.

#include <string>

#include "../../rigid_impl/geom/RI_ConvexRayResult.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "rigid/geom/Vec2.h"

namespace rigid::shape {
class Shape;
}

namespace rigid::geom {

class ConvexResult : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_ConvexRayResult, ConvexResult> {
    CORE_CLASS(ConvexResult)
public:
    // Raises core::Error outside the engine's casts.
    ConvexResult();
    ~ConvexResult() override;

    // Read-only views.
    core::Ref<Vec2> get_normal();
    core::Ref<Vec2> get_position();
    double get_toi();
    core::Ref<shape::Shape> get_shape();
    void dispose();

    // "{ shape: <shape> toi: <time of impact> }".
    std::string toString() const override;

private:
    rigid_impl::geom::RI_ConvexRayResult& live(const char* what) const;
};

}  // namespace rigid::geom
