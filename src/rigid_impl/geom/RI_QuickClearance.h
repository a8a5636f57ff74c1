#pragma once
// The quick proofs that a ring keeps clear of itself by `reach` (the sense
// RI_ChainClearance.h gives), tried in turn: along its chains where its
// runs across x or y are few and long (RI_ChainClearance), as a fan of
// wedges about a point inside where every ray from there crosses it once
// (RI_FanClearance), and by cells where the edges near each other are of a
// size and spread over the plane (RI_CellClearance). Each answers "not
// proved" where it cannot tell, and the caller then asks the full search
// (RI_NearSearch): so the proofs decide how long an answer takes, never
// what it is. The cut's fold test and the simple decomposition ask them.
//
// Ownership: keeps each proof's scratch, with its room, between calls.

#include <cstddef>

#include "RI_CellClearance.h"
#include "RI_ChainClearance.h"
#include "RI_FanClearance.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_QuickClearance final {
public:
    using Point = RI_SimpleSweep::Point;

    // Whether one of the proofs shows the ring of `count` points (edge k
    // from point k to point k + 1, the last back to the first) clear by
    // `reach`.
    bool clear(const Point* points, std::size_t count, double reach) {
        return chains_.clear(points, count, reach) || fan_.clear(points, count, reach) ||
               cells_.clear(points, count, reach);
    }

private:
    RI_ChainClearance chains_;
    RI_FanClearance fan_;
    RI_CellClearance cells_;
};

}  // namespace rigid_impl::geom
