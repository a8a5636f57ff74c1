#pragma once
// Cutting of a closed vertex ring by a line, a ray or a segment. Every
// vertex gets its side of the line; every edge that changes side meets the
// line at a crossing, where the line enters the polygon or leaves it. The
// crossings are put in order along the line (by the key RI_CutInt.h
// names), and each entering crossing is paired with the leaving one after
// it: the chord between them lies inside the polygon, and the cut runs
// along it when it lies within the cut's range. Then the ring is walked
// once, split at the crossings that the chords end at, and the pieces are
// joined across the chords; each set of joined pieces is one output ring.
//
// The walk and the pairing take a ring that is simple under the toolkit's
// rule for points a hair apart (RI_RingTolerance.h): its edges meet only at
// the vertex two neighbours share, and no vertex is one with another or
// lies within the rule of an edge but its own. Then no two edges pass
// within the rule of each other but neighbours near the vertex they share,
// so a point worked out on an edge (a crossing, good to a few units in the
// last place) comes within rounding of no other edge or vertex but there,
// where the crossings on both neighbours are one point by the rule and
// holding each piece to the rule takes out the spike between them. Whether
// the ring as given is such a ring is one question, asked once of the whole
// ring, exactly, with no cap (foldsUnderRule: the one merge-rule search,
// RI_NearSearch, n log n); a ring that is not (it crosses or touches itself, or
// the rule folds it: a slit, a needle or a gap thinner than the rule, a
// vertex a hair from an edge) is first split into the simple rings that
// bound what it encloses under the rule (RI_Simple::decompose), which are
// such rings, and each of those is cut as it is.
//
// A vertex whose box of half-side the rule's distance meets the line lies
// on it. Two vertices apart by more than the rule may both do so (the tips
// of a pinch, the base of a spike, one to two of the rule's distances
// wide), at one place along the line: the line leaves the polygon at each
// such tip and enters it again, and the two crossings of each tip stay
// together in the order, so that the chord between two tips runs from one
// to the other and no chord crosses another. Every piece so lies on one
// side of the line, within the rule. A piece narrower than the rule (twice
// its area over its longest edge, ri_pieceNarrow: the crumb a chord a hair
// from a vertex leaves) is left out, as from every decomposition, and
// counted for the call's trace line.
//
// Static operations over the scratch below, made on first use, empty
// between calls (the arrays keep their room); one call at a time. The input
// ring is only read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "../util/RIList.h"
#include "RI_CellPairs.h"
#include "RI_CutInt.h"
#include "RI_CutVert.h"
#include "RI_NearSearch.h"
#include "RI_Orient.h"
#include "RI_QuickClearance.h"

namespace rigid_impl::geom {

class RI_GeomVert;

// The way a cut's line runs: its second point less its first, each
// coordinate exactly as two parts (hi + lo), scaled by one power of two to
// about unit size where that is exact. Only the way counts, not the length,
// so two points however close fix their line as well as two far apart.
struct RI_CutDirection {
    double xHi = 0, xLo = 0, yHi = 0, yLo = 0;
};

// The cut's line in the one form every test of the cut reads: its two
// points as given (at the call's scale), and, for the sides, the lower of
// the two (by x, then y) with the way from it. Each side is worked out
// against that form and given the sign of the way the line was given, so
// the line's two points in either order give each vertex the same side
// less its sign, bit for bit, and each crossing the same point. A place
// along the line is the coordinate it runs furthest in (x where it runs at
// least as far in x as in y), signed to grow the way the line runs.
struct RI_CutLine {
    double px = 0, py = 0, ex = 0, ey = 0;
    bool boundedStart = false, boundedEnd = false;
    double baseX = 0, baseY = 0;
    // The way from the base point, every part of it.
    RI_CutDirection along;
    // 1 where the line was given from its base point, else -1.
    double flip = 1;
    bool byX = true;
    // 1 where the place grows with the coordinate, else -1.
    double way = 1;
    // The places of the first point and of the second.
    double first = 0, second = 0;

    RI_CutLine(double px, double py, double ex, double ey, const RI_CutDirection& d, bool boundedStart,
               bool boundedEnd) noexcept;
    // The side of (x, y): positive to the left of the way from the line's
    // first point to its second, its sign exact and its size within a few
    // units in the last place of the exact value (in units of the scaled
    // way); 0 only on the line exactly.
    double side(double x, double y) const;
    // The same against the base point and its way, exactly, into `h`.
    void exactSide(double x, double y, orient_detail::Expansion& h) const;
    double place(double x, double y) const noexcept { return way * (byX ? x : y); }
    // The largest size of a side whose point lies within `near` of the line
    // across x and y (its box of half-side near meets the line).
    double band(double near) const noexcept;
};

class RI_Cutter final {
public:
    RI_Cutter() = delete;

    // The way from (px, py) to (ex, ey), for run: taken of the line's points
    // as the caller was given them, before they are scaled with the ring
    // (which rounds a point brought into the subnormal range, and would turn
    // the way of two points a few units apart there). Zero only for one point.
    static RI_CutDirection direction(double px, double py, double ex, double ey) noexcept;

    // Cuts the ring of P along the line through (px, py) that runs the way
    // `along` says (from (px, py) towards (ex, ey), direction()), bounded at
    // the first point (bstart) and/or the second (bend), and appends one
    // vertex of each piece to rets, in the order they come out. A ring with a
    // coordinate that is not finite, or whose sides of the line are not (a
    // way that direction() could not bring to unit size exactly, from points
    // near the largest doubles, and a ring as large), or that lies wholly on
    // the line as given, or a way of zero, comes out whole. Every piece is simple, and wound as the ring (by the
    // turn at its lowest vertex); a piece narrower than the rule for points a
    // hair apart (twice its area over its longest edge, ri_pieceNarrow) is
    // left out, as from every decomposition. Answers how many were.
    static std::size_t run(const RI_GeomVert* P, double px, double py, double ex, double ey,
                           const RI_CutDirection& along, bool bstart, bool bend, util::RIList_RI_GeomVert& rets);

    // Lets go of the scratch (with the pools).
    static void clearWork() noexcept;

private:
    static RI_CutVert* find(RI_CutVert* x) noexcept;
    static void unite(RI_CutVert* x, RI_CutVert* y) noexcept;

    // What the side pass saw of the ring's vertices against the line.
    struct RingSides {
        bool anyZero = false;
        bool allZero = true;
        bool finite = true;
    };
    using Line = RI_CutLine;
    // The cut of one ring, wound as `ccw` says. With `ask`, the ring is the
    // one given, and is first asked whether it is simple under the rule
    // (see above); without, it is one of the simple rings of such a ring.
    static void cutRing(const RI_GeomVert* P, double near, const Line& line, bool ccw, bool ask,
                        util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // The cut's stages, in the order cutRing takes them.
    // 1. The work ring: the input cleaned by `near`, the rule for points a
    // hair apart (consecutive points that are one are one vertex), with each
    // vertex's side: 0 where the line passes through it by that rule, else
    // exactly which side: positive to the left of the way from the line's
    // first point to its second.
    static RI_CutVert* sideRing(const RI_GeomVert* P, double near, const Line& line, RingSides& sides);
    // 2. Whether the work ring of `count` vertices is not simple under the
    // rule: two edges meet but at the vertex two neighbours share, or a
    // vertex is one with another or lies within `near` of an edge but its
    // own. Exact; the work is n log n for n vertices (RI_CutterFolds.cpp).
    static bool foldsUnderRule(std::size_t count, double near);
    // 3. Vertices on the line take a side: that on which the polygon lies
    // along the edge from them (along the edge to it for the last of a run),
    // by the way the ring winds (`ccw`); a lone vertex, that of its
    // neighbour before it.
    static void sideOnLineRuns(RI_CutVert* ret, const Line& line, bool ccw);
    // 4. A crossing on every edge that changes side, two at a vertex the
    // line passes through, each entering or leaving; they go to `ints`.
    // Answers the number of vertices of the work ring.
    static int32_t findCrossings(RI_CutVert* ret, const Line& line, bool ccw);
    // 5. The crossings in order along the line (see RI_CutInt), each
    // entering one paired with the leaving one after it; a pair within the
    // range is cut. Answers whether any is.
    static bool pairCrossings(const Line& line);
    // 6. The walk: a new piece at every crossing that is cut; the pieces go
    // to `paths`, and are joined across the chords.
    // `count` is the number of vertices of the work ring.
    static void walkPieces(RI_CutVert* ret, int32_t count);
    // 7. One ring per set of joined pieces, through the set's root, appended
    // to rets after tail, each held to `near`; the rest go back to the pool.
    // A piece narrower than the rule is left out, and counted.
    static void emitPieces(double near, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // The cut of each simple ring that bounds what the ring encloses under
    // the rule (RI_Simple::decompose), wound as the ring (`ccw`).
    static void cutSimplePieces(const RI_GeomVert* P, double near, const Line& line, bool ccw,
                                util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail);
    // How a whole ring comes back: as given, held to the rule for points a
    // hair apart and left out (and counted) when it is then narrower than
    // the rule, or held to it and left out when it is then nowhere wider
    // than the rule (it encloses nothing, and its winding, a hair from none,
    // may have turned).
    enum class Whole { asGiven, held, heldIfItEncloses };
    // The whole work ring as one piece, as `whole` says.
    static void emitWhole(const RI_CutVert* ret, double near, Whole whole, util::RIList_RI_GeomVert& rets,
                          util::RINode_RI_GeomVert*& tail);
    // The crossings go back to the pool; the work ring's array keeps its
    // room for the next cut.
    static void releaseWork();

    // The cutter's scratch, all of it: made by the first cut, emptied by
    // every cut before it returns, its arrays keeping their room until
    // clearWork.
    struct Scratch {
        // The work ring of the cut under way, vertex k linked to k + 1 and
        // the last to the first.
        std::unique_ptr<RI_CutVert[]> work;
        std::size_t workRoom = 0;
        core::Ref<util::RIList_RI_CutInt> ints;
        core::Ref<util::RIList_RI_CutVert> paths;
        // The vertices the walk builds its pieces of, taken at once in
        // address order.
        std::vector<RI_GeomVert*> fresh;
        // The simple rings of a ring that is not simple under the rule.
        core::Ref<util::RIList_RI_GeomVert> simplePieces;
        // The fold test's: the work ring's points and edges, the points by
        // the search's cells, the search (made on first use), and the quick
        // proofs that ask it only where the ring may come near itself.
        std::vector<RI_NearSearch::Point> points;
        std::vector<RI_NearSearch::Edge> edges;
        RI_CellPairs cells;
        std::unique_ptr<RI_NearSearch> search;
        RI_QuickClearance clearance;
        // The pieces of the cut under way left out as narrower than the
        // rule.
        std::size_t narrow = 0;
    };
    static Scratch scratch;
};

}  // namespace rigid_impl::geom
