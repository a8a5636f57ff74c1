#pragma once
// The one rule by which the polygon toolkit takes two points a hair apart
// for one point.
//
// A ring's coordinates are doubles: each is known to within a unit in the
// last place of the ring's largest coordinate (its magnitude, what its
// points round by, whatever its extent: a ring of 1e-6 across near the
// origin and one of 1e12 across at 1e25 alike), and every point the toolkit
// works out (a crossing of two edges) is off by a few such units. So two
// points count as one when they lie within `near` of each other in both x
// and y, near = 2^-46 of the ring's magnitude (128 units in the last place):
// far above what a worked-out point is off by, far below any feature a ring
// can show. Nothing else in the toolkit has a tolerance: sides, crossings
// and circles are decided exactly (RI_Orient.h), so no absolute epsilon
// (which would swallow a ring of 1e-4 across and mean nothing at 1e25)
// decides anything.

#include <algorithm>
#include <cmath>

namespace rigid_impl::geom {

inline constexpr double kRingNearScale = 0x1p-46;

// The distance below which two points of the ring reached from `start` are
// one, by the rule above; 0 for a ring at the origin.
template <class V>
double ri_ringNear(const V* start) noexcept {
    double magnitude = 0;
    const V* v = start;
    do {
        magnitude = std::max({magnitude, std::fabs(v->x), std::fabs(v->y)});
        v = v->next;
    } while (v != start);
    return kRingNearScale * magnitude;
}

// Whether two points are one under the ring's `near`.
inline bool ri_samePoint(double ax, double ay, double bx, double by, double near) noexcept {
    return std::fabs(ax - bx) <= near && std::fabs(ay - by) <= near;
}

}  // namespace rigid_impl::geom
