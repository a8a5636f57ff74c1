#pragma once
// Convex pieces from a triangulated partition polygon: one greedy pass that
// removes every diagonal whose removal leaves both of its ends convex.
// Stateless.

#include "RI_PartitionedPoly.h"

namespace rigid_impl::geom {

class RI_Convex final {
public:
    RI_Convex() = delete;

    // The corner at b between a and c, on the interior side of a
    // counter-clockwise ring, is at most a half turn.
    static bool isinner(const RI_PartitionVertex* a, const RI_PartitionVertex* b, const RI_PartitionVertex* c) noexcept;
    static void optimise(RI_PartitionedPoly* P);
};

}  // namespace rigid_impl::geom
