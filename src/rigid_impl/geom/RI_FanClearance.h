#pragma once
// A quick proof that a ring keeps clear of itself by `reach`, in the sense
// of RI_ChainClearance.h, for rings that every ray from some point crosses
// once: stars, blobs, craters, every convex ring. Their runs turn back and
// forth across x and y with every spike, which the chains cannot take, and
// they hold edges that span much of the ring, which cells cannot.
//
// The point (the centre) is found first: any point strictly inside every
// edge's half-plane, the inner side of the edge's line, will do, and that
// is a linear program in two unknowns, solved in expected linear time by
// taking the half-planes one at a time in a scattered order (each time the
// best point so far falls outside the next half-plane, the best point on
// that half-plane's line against those taken before). The half-planes are
// drawn in by a hair (2^-40 of the extent) first, so that the best point,
// a corner of the room they leave, lies strictly inside each of them and
// not on one's line. The centre need only be near where it should be: all
// that follows is checked of the centre as rounded.
//
// About the centre c the ring is a fan of wedges, edge k spanning the
// wedge between the rays from c through its ends, when
//   - every edge turns the same way about c, exactly (c strictly on one
//     side of every edge's line), and
//   - the ring goes round c once, exactly (it crosses the level ray from c
//     rightwards once, counted half-open).
// Then the wedges follow each other round c without overlap, and no two
// edges meet. Every edge j but k and its two neighbours lies in the cone
// from the ray through the far end of k's next edge round to the ray
// through the far end of its edge before; edge k lies outside that cone,
// so a segment from a point of k to a point of j crosses one of those two
// rays, and the distance from edge k to j is at least the distance from
// edge k to the nearer ray. That is the least of the distances from k's
// two ends to the ray and from c (the ray's end) to the edge, as a
// segment and a ray that do not meet come nearest at an end of one of
// them. So where both rays and c lie farther than 2 reach from edge k
// (straight; a ray ending at c is measured across where the point lies
// ahead of c along it, else to c), no edge but its neighbours comes within
// reach of it across x and y, which is at least the straight distance
// over the square root of 2. Where a ray is nearer, the edge just past it
// is tested with k exactly, and the ray moved on past that edge, until a
// ray is clear or no edge is left (a spike's edge whose line passes by c
// takes one step). Where this holds of both rays of every edge at once,
// each point is clear of the edge beyond its neighbour too, which lies in
// the wedge past the ray through that neighbour, and each edge is longer
// than reach, its far end lying on the next ray; about an edge where it
// does not, those are tested exactly. The distances are worked out in
// doubles about the rounded centre, off by a few units in the last place
// of the ring's extent, far below the margin of 2 reach over the square
// root of 2 reach (reach is 2^-47 of the extent or more, else the ring is
// not proved).
//
// A ring with no such point, or whose program or exact tests would take
// more than a few passes over the ring (the scattered order is fixed, so
// a ring can meet its bad case), is not proved, and the caller asks the
// full search (RI_NearSearch): so the proof decides how long an answer
// takes, never what it is.
//
// Ownership: keeps its scratch, with its room, between calls; the points
// are the caller's.

#include <cstddef>
#include <vector>

#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_FanClearance final {
public:
    using Point = RI_SimpleSweep::Point;

    // Whether the ring of `count` points (edge k from point k to point
    // k + 1, the last back to the first) is clear by `reach` (see above);
    // false also where that is not proved. Rings of fewer than four points,
    // a reach that is not above 0 and finite, and points that are not
    // finite are never proved clear.
    bool clear(const Point* points, std::size_t count, double reach);

    // A point inside every edge's half-plane of the ring that winds `turn`
    // (1 counter-clockwise, -1 clockwise) about it, by a hair (see above);
    // false where the half-planes leave no room or the search passed its
    // bound. Exposed for tests.
    bool centre(const Point* points, std::size_t count, int turn, Point& at);

    // A half-plane ax x + ay y <= b, about the middle of the ring's box in
    // units of its extent.
    struct HalfPlane {
        double ax, ay, b;
        bool holds(double x, double y) const { return ax * x + ay * y <= b; }
    };

private:
    std::vector<HalfPlane> planes_;
    std::vector<Point> about_;
};

}  // namespace rigid_impl::geom
