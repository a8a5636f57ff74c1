#pragma once
// The two tests the quick proofs that a ring keeps clear of itself share
// (RI_ChainClearance, RI_CellClearance; "clear by reach" is told in
// RI_ChainClearance.h): whether two edges that share no point keep apart,
// and the pass along the ring over each edge and its neighbours. A proof
// differs only in which pairs of edges it hands to the first.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "RI_Orient.h"
#include "RI_RingTolerance.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

// Whether edges i and j of the ring of `count` points (edge k from point k
// to point k + 1, the last back to the first) keep clear of each other by
// `reach`, for two edges that share no point; two that do are told apart
// by the pass along the ring (ri_clearAlongRing), and pass here. Two
// segments that do not cross come nearest at an end of one of them.
inline bool ri_edgesApart(const RI_SimpleSweep::Point* points, std::size_t count, uint32_t i, uint32_t j,
                          double reach) noexcept {
    const std::size_t gap = i > j ? i - j : j - i;
    if (gap <= 1 || gap + 1 == count) return true;
    const RI_SimpleSweep::Point& a = points[i];
    const RI_SimpleSweep::Point& b = points[i + 1 == count ? 0 : i + 1];
    const RI_SimpleSweep::Point& c = points[j];
    const RI_SimpleSweep::Point& d = points[j + 1 == count ? 0 : j + 1];
    if (std::min(c.x, d.x) - std::max(a.x, b.x) > reach || std::min(a.x, b.x) - std::max(c.x, d.x) > reach ||
        std::min(c.y, d.y) - std::max(a.y, b.y) > reach || std::min(a.y, b.y) - std::max(c.y, d.y) > reach)
        return true;
    if (ri_passesNear(c.x, c.y, d.x, d.y, a.x, a.y, reach) || ri_passesNear(c.x, c.y, d.x, d.y, b.x, b.y, reach) ||
        ri_passesNear(a.x, a.y, b.x, b.y, c.x, c.y, reach) || ri_passesNear(a.x, a.y, b.x, b.y, d.x, d.y, reach))
        return false;
    // No end lies on the other segment: they meet only where each one's
    // ends lie strictly on the two sides of the other's line.
    if (ri_orientSign(a.x, a.y, b.x, b.y, c.x, c.y) * ri_orientSign(a.x, a.y, b.x, b.y, d.x, d.y) >= 0) return true;
    return ri_orientSign(c.x, c.y, d.x, d.y, a.x, a.y) * ri_orientSign(c.x, c.y, d.x, d.y, b.x, b.y) >= 0;
}

// Along the ring of `count` points (at least three): whether every edge is
// longer than `reach` across x or y, and no point lies within reach of the
// edge beyond its neighbour (the edge it is not an end of, from the point
// next to it).
inline bool ri_clearAlongRing(const RI_SimpleSweep::Point* points, std::size_t count, double reach) noexcept {
    for (std::size_t k = 0; k < count; ++k) {
        const RI_SimpleSweep::Point& p = points[k];
        const RI_SimpleSweep::Point& q = points[k + 1 < count ? k + 1 : k + 1 - count];
        const RI_SimpleSweep::Point& r = points[k + 2 < count ? k + 2 : k + 2 - count];
        if (ri_samePoint(p.x, p.y, q.x, q.y, reach) || ri_passesNear(q.x, q.y, r.x, r.y, p.x, p.y, reach) ||
            ri_passesNear(p.x, p.y, q.x, q.y, r.x, r.y, reach))
            return false;
    }
    return true;
}

}  // namespace rigid_impl::geom
