#pragma once
// A quick proof that a ring keeps clear of itself under the rule for points
// a hair apart (RI_RingTolerance.h), in time linear along its long monotone
// chains, for the questions that ask the whole ring whether anything of it
// lies near anything else (the cut's fold test, RI_CutterFolds.cpp).
//
// The ring is clear by `reach` when
//   - no two edges that share no point come within reach of each other
//     across x and y,
//   - no point comes within reach of the edge from its neighbour that it is
//     not an end of, and
//   - no edge is shorter than reach across x and y.
// Then nothing lies within reach of anything it is not joined to: two
// edges that meet, an edge within reach of a point but its ends, or two
// points within reach of each other, each needs one of the three.
//
// Two edges come within reach of each other only where their ranges of x
// do. The ring is taken as its runs of edges whose x never turns back
// (monotone chains), each already in order of x, so the edges near each
// other in x are found by walking every two chains whose ranges of x come
// within reach side by side, as two sorted lists are merged, and every
// chain along itself. A circle is two chains and the walk passes over each
// edge about twice. The ring is taken the same way across y when its runs
// across y are fewer. Where the chains are so many, or so tangled, that
// the walk would cost more than a few passes over the ring, or where
// anything comes within reach, the answer is "not proved" and the caller
// asks the full search (RI_NearSearch), which tells exactly: so the proof
// decides how long an answer takes, never what it is.
//
// Ownership: keeps its scratch, with its room, between calls.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_ChainClearance final {
public:
    using Point = RI_SimpleSweep::Point;

    // Whether the ring of `count` points (edge k from point k to point
    // k + 1, the last back to the first) is clear by `reach` (see above);
    // false also where that is not proved. Rings of fewer than four points,
    // and a reach that is not above 0 and finite, are never proved clear.
    bool clear(const Point* points, std::size_t count, double reach);

private:
    // A chain: `count` edges from ring edge `first`, in order of x forwards
    // (`forwards`) or backwards along the ring, over x from `low` to
    // `high`.
    struct Chain {
        uint32_t first;
        uint32_t count;
        bool forwards;
        double low;
        double high;
    };

    template <bool Across>
    bool clearAlong(const Point* points, std::size_t count, double reach);
    template <bool Across>
    bool makeChains(const Point* points, std::size_t count);

    std::vector<Chain> chains_;
    std::vector<uint32_t> byLow_;
    std::vector<uint32_t> open_;
    std::vector<std::pair<uint32_t, uint32_t>> pairs_;
};

}  // namespace rigid_impl::geom
