#pragma once
// A quick proof that a ring keeps clear of itself by `reach`, in the sense
// RI_ChainClearance.h gives (no two edges that share no point within reach
// of each other across x and y, no point within reach of the edge from its
// neighbour, no edge shorter than reach), for the rings that proof refuses
// because their runs across x and y are many and short: the outline of a
// maze, or of terrain traced by marching squares. It takes time linear in
// the ring where the edges near each other are of comparable length and
// spread over the plane.
//
// The plane is cut into square cells of a side taken from the ring (the
// mean of its edges' longer extents, and not below a few reach), and each
// edge is filed under every cell its box, widened by reach and a margin
// against the rounding of the cells' bounds, covers. Two edges within
// reach of each other across x and y then share a cell, so testing every
// two edges filed under one cell tests every pair that could come within
// reach. The cells are hashed into a table of buckets (a bucket a cell
// where the table holds them all), each the head of a list of the edges
// filed under it; cells that share a bucket only add pairs to test.
//
// Where the ring's edges differ in size (a spiral, whose edges near its
// middle are a hundredth the length of those outside), the short ones
// would crowd the cells of the mean's side. So there are levels of cells,
// each a quarter the side of the one above, down to a few reach, and each
// edge is filed at the finest level whose cells are as long as it. The
// edges are filed level by level from the coarsest, in ring order within
// a level, each tested, as it is filed, against those its buckets hold
// already, and against those of the coarser levels under the few cells
// its box covers there: every two edges within reach meet at the level of
// the finer of them. A ring that comes within reach of itself is told at
// the first such pair, before the rest is filed.
//
// Where the ring's edges keep to a grid turned from the axes (a maze drawn
// at an angle), the cells are taken along that grid, the points turned
// onto the axes, as the edges then fill far fewer cells.
//
// Where a level's cells across the ring's box are fewer than its edges
// over the most a bucket may hold (the spikes of a star meet at its
// middle), where the edges would be filed or looked up more often than a
// few passes over the ring (long edges among short ones, edges across the
// whole ring), or where a bucket holds more than a few edges, the answer
// is "not proved", as it is where anything comes within reach, and the
// caller asks the full search (RI_NearSearch), which tells exactly: so
// the bounds decide how long an answer takes, never what it is.
//
// Ownership: keeps its scratch, with its room, between calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_CellClearance final {
public:
    using Point = RI_SimpleSweep::Point;

    // Whether the ring of `count` points (edge k from point k to point
    // k + 1, the last back to the first) is clear by `reach` (see above);
    // false also where that is not proved. Rings of fewer than four points
    // (or of 2^28 or more, past what the scratch indexes), rings with a
    // point that is not finite, and a reach that is not above 0 and finite,
    // are never proved clear.
    bool clear(const Point* points, std::size_t count, double reach);

private:
    // The proof of the ring `points`, filed by cells of the same ring as
    // `frame` gives it (the points themselves, or turned), where two edges
    // within reach lie within `frameReach` across its x and y.
    bool clearIn(const Point* points, const Point* frame, std::size_t count, double reach, double frameReach);

    // An edge filed under a bucket: its box (as the pair test,
    // ri_segmentsApart, bounds it), the edge, and the edge filed under the
    // bucket before it.
    struct Filed {
        double loX, hiX, loY, hiY;
        uint32_t edge;
        uint32_t next;
    };

    // Per bucket, the last edge filed under it in `filed_`.
    std::vector<uint32_t> heads_;
    // The edges filed, in the order filed.
    std::vector<Filed> filed_;
    // The points turned onto the axes, where the ring leans.
    std::vector<Point> turned_;
    // Per edge, the level of cells it is filed at; the edges in the order
    // filed, level by level.
    std::vector<uint8_t> level_;
    std::vector<uint32_t> order_;
};

}  // namespace rigid_impl::geom
