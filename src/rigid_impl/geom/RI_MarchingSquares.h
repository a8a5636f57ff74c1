#pragma once
// Marching squares: the polygons that enclose the places where an iso
// function is negative, over a region cut into a grid of cells (x to the
// right, y downwards). Each grid point is sampled once, each crossing of a
// cell side is found once (linear estimate refined by false position) and
// shared with the neighbour; each cell yields up to two rings by a case
// table; when combining, the rings of neighbouring cells are spliced along
// their shared sides (union-find over spans says which are already one) and
// every joined ring comes out once. Whether two cells join across a side is
// told by the side's inside corners alone, for rows as for columns, so a
// crossing that rounds onto a corner changes no join.
//
// Static operations over process-wide grids and pools, made on first use;
// one run at a time. An iso function that raises ends the run quietly (every
// later sample reads 0, the run's rings go back to their pool) and its error
// is raised again once the scratch is clean.

#include <cstdint>
#include <functional>

#include "../util/RIArray2.h"
#include "../util/RIList.h"
#include "RI_MarchPair.h"
#include "RI_MarchSpan.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_MarchingSquares final {
public:
    RI_MarchingSquares() = delete;

    using Iso = std::function<double(double, double)>;

    // Appends one vertex of each ring found in the region (x0, y0)-(x1, y1)
    // to rets, in the order they come out, after `tail` (rets' last node,
    // or null when it is empty), which follows the appended rings. A region that is empty, or whose
    // cell count is not a finite number, yields nothing; a grid of more than
    // 2^24 cells raises core::Error, as does a negative quality.
    static void run(const Iso& iso, double x0, double y0, double x1, double y1, double cellWidth, double cellHeight,
                    int32_t quality, bool combine, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // The function's value at (x, y).
    static double ISO(const Iso& iso, double x, double y);

    // The linear estimate of where the function crosses 0 between x0 (value
    // f0) and x1 (value f1): an end whose value is 0, the middle when the
    // values barely differ (or the estimate is not a number), else clamped.
    static double lerp(double x0, double x1, double f0, double f1);

    // Cell key (corners inside: 8 top-left, 4 top-right, 2 bottom-right,
    // 1 bottom-left) to the point set of its polygon; -1 for none and for
    // the two saddles.
    static constexpr int32_t look_march[16] = {-1, 224, 56, 216, 14, -1, 54, 214, 131, 99, -1, 91, 141, 109, 181, 85};

    // The ring-walking steps of the joins.
    static RI_GeomVert* linkright(RI_GeomVert* v, int32_t k);
    static RI_GeomVert* linkleft(RI_GeomVert* v, int32_t k);
    static RI_GeomVert* linkdown(RI_GeomVert* v, int32_t k);
    static RI_GeomVert* linkup(RI_GeomVert* v, int32_t k);
    static bool combLeft(int32_t k);
    static bool combRight(int32_t k);
    static bool combUp(int32_t k);
    static bool combDown(int32_t k);
    static bool comb(int32_t k) { return combUp(k); }
};

}  // namespace rigid_impl::geom
