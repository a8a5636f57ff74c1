#pragma once
// Polygons traced from an implicit shape: the regions where an iso function
// f(x, y) is negative, over a rectangle sampled in cells of a given size,
// come back as editable polygons in a GeomPolyList (x to the right, y
// downwards). The tracing is rigid_impl::geom::RI_MarchingSquares.
//
// The iso function must not call back into the polygon toolkit (GeomPoly's
// decompositions, cuts and tests, or another run): such a call raises
// core::Error, which ends the run. Any error the iso function raises ends
// the run, leaves the output as it was and is raised again to the caller.

#include <cstdint>
#include <functional>

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class MarchingSquares : public core::Object {
    CORE_CLASS(MarchingSquares)
public:
    using IsoFunction = std::function<double(double, double)>;

    MarchingSquares() = default;

    // Traces the polygons in `bounds` with cells of `cellsize`, refining each
    // crossing with up to `quality` more samples (a negative quality raises
    // core::Error). With a `subgrid` the rectangle is traced in pieces of
    // that size, each on its own (a component that is not a positive finite
    // number traces nothing). `combine` joins the polygons of neighbouring
    // cells. The polygons are added to `output` (a new list when null), which
    // is answered. Weak cellsize and subgrid vectors go back to their pool.
    static core::Ref<GeomPolyList> run(const IsoFunction& iso, const core::Ref<AABB>& bounds,
                                       const core::Ref<Vec2>& cellsize, int32_t quality = 2,
                                       const core::Ref<Vec2>& subgrid = nullptr, bool combine = true,
                                       const core::Ref<GeomPolyList>& output = nullptr);
};

}  // namespace rigid::geom
