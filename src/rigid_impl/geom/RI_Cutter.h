#pragma once
// Cutting of a closed vertex ring by a line, a ray or a segment. Every
// vertex gets its side of the line; every edge that changes side meets the
// line at a crossing, where the line enters the polygon or leaves it. The
// crossings are put in order along the line by one exact key, and each
// entering crossing is paired with the leaving one after it: the chord
// between them lies inside the polygon, and the cut runs along it when it
// lies within the cut's range. Then the ring is walked once, split at the
// crossings that the chords end at, and the pieces are joined across the
// chords; each set of joined pieces is one output ring.
//
// Static operations over process-wide lists made on first use, empty
// between calls, and an array for the work ring that keeps its room; one
// call at a time. The input ring is only read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    // The two points must differ; a ring lying wholly on the line as given,
    // or with a coordinate that is not finite, comes out whole. The pieces
    // of a simple ring are simple and wound as the ring.
    static void run(const RI_GeomVert* P, double px, double py, double ex, double ey, bool bstart, bool bend,
                    util::RIList_RI_GeomVert& rets);

    // The most edges holding a crossing that are each tested against every
    // point of the ring for one a hair beside it, instead of along the
    // points sorted by x or y, which is quicker on many. Both find the
    // same; a test sets it to 0 to hold the sorted look to that.
    static inline std::size_t fewCrossedEdges = 32;

    // Lets go of the work ring's array (with the pools).
    static void clearWork() noexcept;

private:
    static RI_CutVert* find(RI_CutVert* x) noexcept;
    static void unite(RI_CutVert* x, RI_CutVert* y) noexcept;

    // What the side pass saw of the ring's vertices against the line.
    struct RingSides {
        bool anyZero = false;
        bool allZero = true;
        bool finite = true;
        // Cleaning took points that were one with a neighbour out.
        bool merged = false;
    };
    // The line: its two points and the cut's range [lo, hi] of places along
    // it.
    struct Line {
        double px, py, ex, ey;
        double lo, hi;
    };
    // The cut of one ring; where merging points a hair apart folds a simple
    // ring and `settle` is set, of the simple rings that bound it.
    static void cutRing(const RI_GeomVert* P, double near, const Line& line, bool settle,
                        util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // The cut's stages, in the order cutRing takes them.
    // 1. The work ring: the input cleaned by `near`, the rule for points a
    // hair apart (consecutive points that are one are one vertex), with each
    // vertex's side: 0 where the line passes through it by that rule, else
    // exactly which side: positive to the left of the way from the line's
    // first point to its second.
    static RI_CutVert* sideRing(const RI_GeomVert* P, double near, const Line& line, RingSides& sides);
    // 2. Vertices on the line take a side: that on which the polygon lies
    // along the edge from them (along the edge to it for the last of a run),
    // by the way the ring winds (`ccw`); a lone vertex, that of its
    // neighbour before it.
    static void sideOnLineRuns(RI_CutVert* ret, const Line& line, bool ccw);
    // 3. A crossing on every edge that changes side, two at a vertex the
    // line passes through, each entering or leaving; they go to `ints`.
    // Answers the number of vertices of the work ring.
    static int32_t findCrossings(RI_CutVert* ret, const Line& line, bool ccw);
    // 4. The crossings in order along the line, each entering one paired
    // with the leaving one after it; a pair within the range is cut.
    // Answers whether any is.
    static bool pairCrossings(const Line& line);
    // Whether the cut makes a point where the line crosses two edges of the
    // ring (of `count` vertices) that pass within `near` of each other away
    // from a vertex they share (see cutRing).
    static bool cutsAFold(const Line& line, double near, int32_t count);
    // The cut of each simple ring that bounds what the ring encloses under
    // the rule (RI_Simple::decompose), wound as the ring (`ccw`).
    static void cutSimplePieces(const RI_GeomVert* P, double near, const Line& line, bool ccw,
                                util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // 5. The walk: a new piece at every crossing that is cut; the pieces go
    // to `paths`, and are joined across the chords.
    // `count` is the number of vertices of the work ring.
    static void walkPieces(RI_CutVert* ret, int32_t count);
    // 6. One ring per set of joined pieces, through the set's root, appended
    // to rets after tail, each held to `near`; the rest go back to the pool.
    static void emitPieces(double near, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // The whole work ring as one piece; held to `near` when `hold` is set.
    static void emitWhole(const RI_CutVert* ret, double near, bool hold, util::RIList_RI_GeomVert& rets,
                          util::RINode_RI_GeomVert*& tail);
    // The crossings go back to the pool; the work ring's array keeps its
    // room for the next cut.
    static void releaseWork();

    // The work ring of the cut under way, vertex k linked to k + 1 and the
    // last to the first.
    static inline std::unique_ptr<RI_CutVert[]> work;
    static inline std::size_t workRoom = 0;
    static inline core::Ref<util::RIList_RI_CutInt> ints;
    static inline core::Ref<util::RIList_RI_CutVert> paths;
    // The vertices the walk builds its pieces of, taken at once in address
    // order; empty between cuts.
    static inline std::vector<RI_GeomVert*> fresh;
};

}  // namespace rigid_impl::geom
