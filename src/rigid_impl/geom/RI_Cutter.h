#pragma once
// Cutting of a closed vertex ring by a line, a ray or a segment. Every
// vertex gets its side of the line; the ring is walked once and split into
// pieces at every edge that changes side; the crossings are sorted along the
// line and taken in pairs, each pair joining the pieces that meet there
// across the chord between them (or undoing the split, when one of the pair
// lies beyond a bounded end); each set of joined pieces is one output ring.
//
// Static operations over process-wide lists made on first use, empty
// between calls; one call at a time. The input ring is only read.

#include "../util/RIList.h"
#include "RI_CutInt.h"
#include "RI_CutVert.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Cutter final {
public:
    RI_Cutter() = delete;

    // Cuts the ring of P along the line through (px, py) and (ex, ey),
    // bounded at the first point (bstart) and/or the second (bend), and
    // appends one vertex of each piece to rets, in the order they come out.
    // The two points must differ; a ring lying wholly on the line, or with a
    // coordinate that is not finite, comes out whole.
    static void run(const RI_GeomVert* P, double px, double py, double ex, double ey, bool bstart, bool bend,
                    util::RIList_RI_GeomVert& rets);

private:
    static RI_CutVert* find(RI_CutVert* x) noexcept;
    static void unite(RI_CutVert* x, RI_CutVert* y) noexcept;
    // The whole work ring as one piece, unless it has fewer than three points;
    // held to what every piece of a simple ring promises (cutSettle) when
    // `settle` says the ring given was simple, wound the ring's way (`ccw`).
    static void emitWhole(const RI_CutVert* ret, bool settle, bool ccw, util::RIList_RI_GeomVert& rets,
                          util::RINode_RI_GeomVert*& tail);

    // What the side pass saw of the ring's vertices against the line.
    struct RingSides {
        bool anyZero = false;
        bool allZero = true;
        bool finite = true;
    };
    // The cut's stages, in the order run takes them.
    // 1. The work ring: the input cleaned by `near`, the rule for points a
    // hair apart (consecutive points that are one are one vertex), with each
    // vertex's side, exact: positive to the left of the way from (px, py) to
    // (ex, ey), 0 on the line.
    static RI_CutVert* sideRing(const RI_GeomVert* P, double near, double px, double py, double ex, double ey,
                                RingSides& sides);
    // 2. Runs of vertices on the line take one side: that of both their
    // neighbours when these agree, else the side on which the polygon lies
    // along the run's first edge, by the way the ring winds (`ccw`).
    static void sideOnLineRuns(RI_CutVert* ret, double nx, double ny, bool ccw);
    // 3. The walk: a new piece at every change of side within the cut's
    // range [lo, hi] (decided by exact signs), and two at a vertex the line
    // passes through; the pieces go to `paths`, the crossings to `ints`.
    static void walkPieces(RI_CutVert* ret, double px, double py, double ex, double ey, double lo, double hi);
    // 4. Crossings in order along the line, taken in pairs. Crossings whose
    // places lie too close to tell apart are put in order exactly.
    static void pairCrossings(double px, double py, double ex, double ey);
    // 5. One ring per set of joined pieces, through the set's root, appended
    // to rets after tail; the pieces no ring reached go back to the pool.
    // Each piece is held to `near`, the input ring's rule for points a hair
    // apart: the vertices of the work ring `ret` on the line go into the
    // pieces' edges that pass through them, neighbours that are one become
    // one point, a piece that meets itself at a point is cut apart there,
    // and a piece left with fewer than three points goes; one that merging
    // made meet itself goes as simple rings wound the ring's way (`ccw`).
    static void emitPieces(RI_CutVert* ret, double near, bool ccw, util::RIList_RI_GeomVert& rets,
                           util::RINode_RI_GeomVert*& tail);
    // The work ring goes back to the pool.
    static void releaseWork(RI_CutVert* ret);

    static inline core::Ref<util::RIList_RI_CutInt> ints;
    static inline core::Ref<util::RIList_RI_CutVert> paths;
};

}  // namespace rigid_impl::geom
