#pragma once
// Simplification of a closed vertex ring to a distance tolerance: a vertex
// stays when it lies farther than epsilon from the chord of two vertices
// that stay, found by splitting the ring at its farthest vertex again and
// again (with an explicit stack of ranges); forced vertices always stay. The
// input ring is only read; the answer is a new ring.
//
// The stack is process-wide, made on first use and empty between calls; one
// call at a time.

#include "../util/RIList.h"
#include "RI_SimplifyP.h"
#include "RI_SimplifyV.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Simplify final {
public:
    RI_Simplify() = delete;

    // The difference of the coordinate sums x + y of a and b.
    static double lessval(const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept;
    static bool less(const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept;
    // The squared distance from v to the segment from a to b.
    static double distance(const RI_SimplifyV* v, const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept;
    // A vertex of a new ring holding the vertices that stay. A negative
    // epsilon acts as its size, a NaN one as 0.
    static RI_GeomVert* simplify(const RI_GeomVert* poly, double epsilon);

private:
    static inline core::Ref<util::RIList_RI_SimplifyP> stack;
};

}  // namespace rigid_impl::geom
