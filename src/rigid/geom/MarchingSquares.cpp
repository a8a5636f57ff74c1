/*
 * Traces an iso function's polygons over a rectangle, either in one run of the tracer or sub-grid
 * by sub-grid. Arguments are checked before the toolkit guard is taken, and the rings of all runs
 * gather in one shared list, with the tail node passed from run to run. They move to the output
 * only after the last run has succeeded, so an exception leaves the output as it was and the
 * gathered rings go back to their pool.
 */
#include "rigid/geom/MarchingSquares.h"

#include <cmath>

#include "core/Error.h"
#include "rigid_impl/geom/RI_MarchingSquares.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"

namespace rigid::geom {

namespace {

// Gives the weak arguments back once, however the run ends.
class MarchingWeakArguments {
public:
    MarchingWeakArguments(const core::Ref<Vec2>& cellsize, const core::Ref<Vec2>& subgrid)
        : _cellsize(cellsize), _subgrid(subgrid) {}
    ~MarchingWeakArguments() {
        // A vector disposed of during the run has no inner record left, so it is skipped here.
        if (_cellsize && _cellsize->ri_inner) Vec2::releaseWeak(_cellsize);
        // One vector passed for both arguments must be released only once.
        if (_subgrid && _subgrid != _cellsize && _subgrid->ri_inner) Vec2::releaseWeak(_subgrid);
    }
    MarchingWeakArguments(const MarchingWeakArguments&) = delete;
    MarchingWeakArguments& operator=(const MarchingWeakArguments&) = delete;

private:
    const core::Ref<Vec2>& _cellsize;
    const core::Ref<Vec2>& _subgrid;
};

// Whole cells of `step` in `length`, a part cell counting as one; 0 when the
// quotient is not a positive finite number.
double marchingPieces(double length, double step) {
    const double n = length / step;
    // The negated comparison also catches NaN, as from 0 / 0, which a plain n <= 0 would let
    // through.
    if (!(n > 0) || !std::isfinite(n)) return 0;
    // A length of 10 in steps of 4 gives 2.5, so 2 whole cells and a part cell make 3; a length of
    // 8 gives exactly 2.
    return std::trunc(n) + (n != std::trunc(n) ? 1 : 0);
}

void marchingDropRings(rigid_impl::util::RIList_RI_GeomVert& rings) {
    while (!rings.empty()) {
        core::Ref<rigid_impl::geom::RI_GeomVert> ring = rings.pop_unsafe();
        rigid_impl::geom::RI_GeomVert* v = ring.get();
        // Cutting the link into the head turns the circular ring into a chain ending in null,
        // which is what stops the loop below.
        v->prev->next = nullptr;
        while (v) {
            rigid_impl::geom::RI_GeomVert* following = v->next;
            rigid_impl::geom::RI_GeomVert::giveBack(v);
            v = following;
        }
    }
}

}  // namespace

core::Ref<GeomPolyList> MarchingSquares::run(const IsoFunction& iso, const core::Ref<AABB>& bounds,
                                             const core::Ref<Vec2>& cellsize, int32_t quality,
                                             const core::Ref<Vec2>& subgrid, bool combine,
                                             const core::Ref<GeomPolyList>& output) {
    Vec2::requireLive(cellsize.get(), "MarchingSquares.run");
    if (subgrid) Vec2::requireLive(subgrid.get(), "MarchingSquares.run");
    // Made before the remaining checks, so that weak vectors are given back even when one of those
    // throws.
    MarchingWeakArguments weak(cellsize, subgrid);
    if (!iso) throw core::Error("Error: MarchingSquares.run needs an iso function, not null");
    if (!bounds || !bounds->ri_inner) throw core::Error("Error: MarchingSquares.run needs bounds, not null");
    if (quality < 0) throw core::Error("Error: MarchingSquares.run needs a quality of 0 or more");
    rigid_impl::geom::RI_ToolkitGuard guard("MarchingSquares.run");

    rigid_impl::geom::RI_AABB& box = *bounds->ri_inner;
    box.validate();
    // The corners are copied out before any sampling, so an iso function that changes the bounds
    // cannot shift the run midway.
    const double minx = box.minx;
    const double miny = box.miny;
    const double maxx = box.maxx;
    const double maxy = box.maxy;
    const double cw = cellsize->readX();
    const double ch = cellsize->readY();
    core::Ref<GeomPolyList> out = output ? output : core::make<GeomPolyList>();
    rigid_impl::util::RIList_RI_GeomVert& rings = *rigid_impl::geom::RI_PartitionedPoly::getShared();
    rigid_impl::util::RINode_RI_GeomVert* tail = nullptr;
    try {
        if (!subgrid) {
            rigid_impl::geom::RI_MarchingSquares::run(iso, minx, miny, maxx, maxy, cw, ch, quality, combine, rings,
                                                      tail);
        } else {
            const double sx = subgrid->readX();
            const double sy = subgrid->readY();
            const double columns = marchingPieces(maxx - minx, sx);
            const double rows = marchingPieces(maxy - miny, sy);
            // Each count on its own first: one of them zero hides any size of
            // the other from the product, and a count past the int range must
            // not reach the conversions below.
            constexpr double kMaxSubgrids = 1048576.0;
            if (columns > kMaxSubgrids || rows > kMaxSubgrids || columns * rows > kMaxSubgrids)
                throw core::Error(
                    "Error: MarchingSquares.run would make more than 2^20 sub-grids; give a larger subgrid");
            const auto nx = static_cast<int32_t>(columns);
            const auto ny = static_cast<int32_t>(rows);
            for (int32_t i = 0; i < nx; ++i) {
                const double x0 = minx + i * sx;
                // The last column ends exactly at the bounds: from 0 to 10 in steps of 4 the
                // columns are 0 to 4, 4 to 8 and 8 to 10.
                const double x1 = i == nx - 1 ? maxx : x0 + sx;
                for (int32_t j = 0; j < ny; ++j) {
                    const double y0 = miny + j * sy;
                    const double y1 = j == ny - 1 ? maxy : y0 + sy;
                    rigid_impl::geom::RI_MarchingSquares::run(iso, x0, y0, x1, y1, cw, ch, quality, combine, rings,
                                                              tail);
                }
            }
        }
    } catch (...) {
        // The list is shared with other toolkit calls, so rings left in it would turn up in a
        // later call's result.
        marchingDropRings(rings);
        throw;
    }
    GeomPoly::ri_fillOutput(rings, *out);
    return out;
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::MarchingSquares, "rigid.geom.MarchingSquares", core::Object)
