#pragma once
// Triangulation of a y-monotone partition polygon by a sweep with a stack,
// and its optional improvement towards a Delaunay triangulation by flipping
// the diagonals that fail the in-circle test.
//
// Static operations over process-wide scratch made on first use (the
// sweep's queue and stack, the set of pairs queued for a flip), empty
// between calls; one call at a time.

#include "../util/RIList.h"
#include "../util/RI_Set.h"
#include "RI_PartitionPair.h"
#include "RI_PartitionedPoly.h"

namespace rigid_impl::geom {

class RI_Triangular final {
public:
    RI_Triangular() = delete;

    static bool lt(const RI_PartitionVertex* p, const RI_PartitionVertex* q) noexcept;
    // Positive when a -> b -> c turns clockwise with y up.
    static double right_turn(const RI_PartitionVertex* a, const RI_PartitionVertex* b,
                             const RI_PartitionVertex* c) noexcept;
    // Whether the diagonal A-C of the quadrilateral A, B, C, D stays.
    static bool delaunay(const RI_PartitionVertex* A, const RI_PartitionVertex* B, const RI_PartitionVertex* C,
                         const RI_PartitionVertex* D) noexcept;
    static void optimise(RI_PartitionedPoly* P);
    static RI_PartitionedPoly* triangulate(RI_PartitionedPoly* P);

private:
    static inline core::Ref<util::RIList_RI_PartitionVertex> queue;
    static inline core::Ref<util::RIList_RI_PartitionVertex> stack;
    static inline util::RI_Set_RI_PartitionPair* edgeSet = nullptr;
};

}  // namespace rigid_impl::geom
