#pragma once
// Simplicity of a vertex ring and its decomposition into simple rings.
//
// `isSimple` asks whether two edges touch or cross anywhere but at the
// vertex two neighbours share: on a ring of a few edges by testing every
// two edges whose boxes meet, on a longer one by a sweep line over the edges
// (RI_SimpleSweep); every decision exact, n log n.
//
// `decompose` gives the simple counter-clockwise (y up) rings that cover
// what the ring encloses (the points it winds round an odd number of times)
// without overlapping each other. It builds the arrangement of the ring's
// edges, one point per position under the merge rule (RI_RingTolerance.h),
// in one step taken on the ring as given: the points are its vertices and
// the crossings of its edges, each point moved at most once (to one within
// reach of it), and each edge is cut at every point it passes within reach
// of and at its crossings, all found by the sweep (with a second one over
// the steep pieces, turned a quarter). No cut follows from a piece that a
// cut bent, so the step ends however the meetings chain; one exact sweep
// then cuts what the bending left touching (RI_SimpleArrangement.h). Pieces
// that run along one line are cut at each other's ends in one step along
// that line, however many of them overlap. The arrangement's faces that the ring encloses are
// traced. A face whose outline passes twice through a point (loops that
// touch, a lake joined to its shore by a slit run along twice) is split into
// the loops of its outline; each loop that bounds a hole is joined to the
// outline around it by a cut from its leftmost point to the last point seen
// left of it, and one from its rightmost point to the next point seen right
// of it, in the gap between two outline edges that holds the point, found by
// one more sweep over the outlines: no outline crosses such a cut. So every
// face gives simple rings that cover it, and a ring of finite coordinates
// loses nothing it encloses but loops too thin to tell from rounding. The
// work is about (n + k) log n for k meetings.
//
// Static operations over scratch of their own, refilled by every call (no
// call sees what another left); one call at a time. The input ring is only
// read.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../util/RIList.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Simple final {
public:
    RI_Simple() = delete;

    static bool isSimple(const RI_GeomVert* poly);
    // The same test on any ring of x, y, next (a partition ring after its
    // cleaning).
    template <class V>
    static bool isSimpleRing(const V* poly);

    using RingPoint = RI_SimpleSweep::Point;
    // The test of a ring given as points: of every two edges whose boxes
    // meet on a few edges (which is quicker there), by the sweep on more.
    // Both answer the same, exactly.
    static bool isSimplePoints(const std::vector<RingPoint>& ring);
    // The sweep's answer, whatever the ring's size.
    static bool isSimpleBySweep(const std::vector<RingPoint>& ring);
    // The most edges that the test of every pair takes.
    static constexpr std::size_t kFewEdges = 24;

    // How a pass of the decomposition finds the pieces that meet: by the
    // sweep, or by testing each piece against every other piece and every
    // point, which is quicker on a few (`kFewPieces` or fewer, which `Either`
    // takes so). Both find the same cuts.
    enum class Meetings { Either, BySweep, ByEveryPair };
    static constexpr std::size_t kFewPieces = 24;

    // The points of the ring reached from `poly`, in ring order, in place
    // of what `points` held.
    template <class V>
    static void readRing(const V* poly, std::vector<RingPoint>& points);

    // Adds one vertex of each output ring at the front of rets (a new list
    // when null) and answers the list. A ring whose runs do not add up
    // (never seen of a finite ring) gives no ring: why is put in `why`
    // (words that follow "the polygon"), or on the trace when `why` is null.
    // With `narrow`, a ring narrower than the rule (ri_pieceNarrow, twice
    // its area over its longest edge at most `near`) is left out and
    // counted there, so that no piece is thinner than the rule.
    static core::Ref<util::RIList_RI_GeomVert> decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* rets,
                                                         Meetings meetings = Meetings::Either,
                                                         const char** why = nullptr, std::size_t* narrow = nullptr);

private:
    // The scratch that isSimpleRing fills with the ring's points.
    static std::vector<RingPoint>& ringPoints();
};

template <class V>
void RI_Simple::readRing(const V* poly, std::vector<RingPoint>& points) {
    points.clear();
    const V* u = poly;
    do {
        points.push_back({u->x, u->y});
        u = u->next;
    } while (u != poly);
}

template <class V>
bool RI_Simple::isSimpleRing(const V* poly) {
    std::vector<RingPoint>& ring = ringPoints();
    readRing(poly, ring);
    return isSimplePoints(ring);
}

}  // namespace rigid_impl::geom
