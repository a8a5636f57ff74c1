#pragma once
// The two tests the quick proofs that a ring keeps clear of itself share
// (RI_ChainClearance, RI_FanClearance, RI_CellClearance; "clear by reach" is told in
// RI_ChainClearance.h): whether two edges that share no point keep apart,
// and the pass along the ring over each edge and its neighbours. A proof
// differs only in which pairs of edges it hands to the first.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "RI_Orient.h"
#include "RI_RingTolerance.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

// Whether c and d lie on one side of the line through a and b, each
// farther from it than `reach` in the measure of ri_passesNear (the side
// test over |dx| + |dy|), told by the plain side tests where their error
// bound (twice that of ri_orient) and the rounding of the measure leave no
// doubt; false where they do. Then no point of the segment from c to d
// lies within reach of the line, nor of the segment from a to b, and the
// two keep apart.
inline bool ri_farOnOneSide(const RI_SimpleSweep::Point& a, const RI_SimpleSweep::Point& b,
                            const RI_SimpleSweep::Point& c, const RI_SimpleSweep::Point& d, double reach) noexcept {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double far = reach * (std::fabs(dx) + std::fabs(dy)) * (1 + 0x1p-50);
    auto side = [&](const RI_SimpleSweep::Point& p) {
        const double left = dx * (p.y - a.y);
        const double right = dy * (p.x - a.x);
        const double det = left - right;
        return std::fabs(det) > 0x1p-50 * (std::fabs(left) + std::fabs(right)) + far ? det : 0.0;
    };
    const double sc = side(c);
    const double sd = side(d);
    return (sc > 0 && sd > 0) || (sc < 0 && sd < 0);
}

// Whether edges i and j of the ring of `count` points (edge k from point k
// to point k + 1, the last back to the first) share a point: those are
// told apart by the pass along the ring (ri_clearAlongRing).
inline bool ri_edgesJoined(std::size_t count, uint32_t i, uint32_t j) noexcept {
    const std::size_t gap = i > j ? i - j : j - i;
    return gap <= 1 || gap + 1 == count;
}

// Whether the segments from a to b and from c to d, of two edges that
// share no point, keep clear of each other by `reach` (see
// RI_ChainClearance.h). Two segments that do not cross come nearest at an
// end of one of them.
inline bool ri_segmentsApart(const RI_SimpleSweep::Point& a, const RI_SimpleSweep::Point& b,
                             const RI_SimpleSweep::Point& c, const RI_SimpleSweep::Point& d, double reach) noexcept {
    if (std::min(c.x, d.x) - std::max(a.x, b.x) > reach || std::min(a.x, b.x) - std::max(c.x, d.x) > reach ||
        std::min(c.y, d.y) - std::max(a.y, b.y) > reach || std::min(a.y, b.y) - std::max(c.y, d.y) > reach)
        return true;
    if (ri_farOnOneSide(a, b, c, d, reach) || ri_farOnOneSide(c, d, a, b, reach)) return true;
    if (ri_passesNear(c.x, c.y, d.x, d.y, a.x, a.y, reach) || ri_passesNear(c.x, c.y, d.x, d.y, b.x, b.y, reach) ||
        ri_passesNear(a.x, a.y, b.x, b.y, c.x, c.y, reach) || ri_passesNear(a.x, a.y, b.x, b.y, d.x, d.y, reach))
        return false;
    // No end lies on the other segment: they meet only where each one's
    // ends lie strictly on the two sides of the other's line.
    if (ri_orientSign(a.x, a.y, b.x, b.y, c.x, c.y) * ri_orientSign(a.x, a.y, b.x, b.y, d.x, d.y) >= 0) return true;
    return ri_orientSign(c.x, c.y, d.x, d.y, a.x, a.y) * ri_orientSign(c.x, c.y, d.x, d.y, b.x, b.y) >= 0;
}

// Whether edges i and j of the ring keep clear of each other by `reach`;
// two that share a point pass here.
inline bool ri_edgesApart(const RI_SimpleSweep::Point* points, std::size_t count, uint32_t i, uint32_t j,
                          double reach) noexcept {
    return ri_edgesJoined(count, i, j) || ri_segmentsApart(points[i], points[i + 1 == count ? 0 : i + 1], points[j],
                                                           points[j + 1 == count ? 0 : j + 1], reach);
}

// Where a ring runs from p to q to r: whether the edge from p to q is
// longer than `reach` across x or y, and neither p lies within reach of the
// edge from q to r nor r of the edge from p to q.
inline bool ri_clearAtCorner(const RI_SimpleSweep::Point& p, const RI_SimpleSweep::Point& q,
                             const RI_SimpleSweep::Point& r, double reach) noexcept {
    return !ri_samePoint(p.x, p.y, q.x, q.y, reach) && !ri_passesNear(q.x, q.y, r.x, r.y, p.x, p.y, reach) &&
           !ri_passesNear(p.x, p.y, q.x, q.y, r.x, r.y, reach);
}

// Along the ring of `count` points (at least three): whether every edge is
// longer than `reach` across x or y, and no point lies within reach of the
// edge beyond its neighbour (the edge it is not an end of, from the point
// next to it).
inline bool ri_clearAlongRing(const RI_SimpleSweep::Point* points, std::size_t count, double reach) noexcept {
    for (std::size_t k = 0; k < count; ++k)
        if (!ri_clearAtCorner(points[k], points[k + 1 < count ? k + 1 : k + 1 - count],
                              points[k + 2 < count ? k + 2 : k + 2 - count], reach))
            return false;
    return true;
}

}  // namespace rigid_impl::geom
