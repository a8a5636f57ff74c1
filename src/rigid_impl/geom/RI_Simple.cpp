#include "rigid_impl/geom/RI_Simple.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_NearSearch.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleArrangement.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom {

namespace simple_arr {

SimpleScratch& simpleScratch() {
    static SimpleScratch scratch;
    return scratch;
}

namespace {

// The edges of a ring meet nowhere but at the vertex two neighbours share:
// at each position one vertex (two edge ends), and no meeting at all (two
// neighbours are told only where they run along each other).
class SimpleRingMeetings final : public RI_NearSearch::Found {
public:
    bool meet(uint32_t, uint32_t) override { return false; }
    bool endsAt(std::size_t count) override { return count <= 2; }
    void near(uint32_t, uint32_t) override {}
};

// Whether no two edges of the ring share a point but two neighbours their
// vertex (and those may not run back along each other), by testing every
// two edges whose boxes meet, exactly (RI_Orient.h): the edges are taken in
// the order of their boxes' left ends, and each is tested against every
// later one whose box starts at or before its own right end (an edge that
// starts exactly where another's box ends may still touch it there).
bool simpleByEveryPair(const std::vector<RI_Simple::RingPoint>& ring, std::vector<FewEdge>& edges) {
    const std::size_t n = ring.size();
    edges.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const RI_Simple::RingPoint& a = ring[i];
        const RI_Simple::RingPoint& b = ring[(i + 1) % n];
        if (a.x == b.x && a.y == b.y) return false;  // an edge of no length
        edges.push_back({a.x, a.y, b.x, b.y, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y),
                         std::max(a.y, b.y), static_cast<uint32_t>(i)});
    }
    auto turn = [](double px, double py, double qx, double qy, double rx, double ry) {
        return ri_orientSign(px, py, qx, qy, rx, ry);
    };
    auto within = [](const FewEdge& e, double x, double y) {
        return e.minx <= x && x <= e.maxx && e.miny <= y && y <= e.maxy;
    };
    auto on = [&turn, &within](const FewEdge& e, double x, double y) {
        return turn(e.ax, e.ay, e.bx, e.by, x, y) == 0 && within(e, x, y);
    };
    std::sort(edges.begin(), edges.end(), [](const FewEdge& p, const FewEdge& q) {
        return p.minx < q.minx || (p.minx == q.minx && p.maxx < q.maxx);
    });
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const FewEdge& e = edges[k];
        for (std::size_t m = k + 1; m < edges.size() && edges[m].minx <= e.maxx; ++m) {
            const FewEdge& f = edges[m];
            if (f.maxy < e.miny || e.maxy < f.miny) continue;
            const bool after = f.i == (e.i + 1) % n;
            const bool before = e.i == (f.i + 1) % n;
            if (after || before) {
                // Neighbours (both ways round in a ring of two edges) meet
                // at their shared vertex only: neither's far end lies on
                // the other.
                if (after ? on(e, f.bx, f.by) || on(f, e.ax, e.ay) : on(e, f.ax, f.ay) || on(f, e.bx, e.by))
                    return false;
                continue;
            }
            // f's ends strictly on one side of e's line: apart.
            const int d1 = turn(e.ax, e.ay, e.bx, e.by, f.ax, f.ay);
            const int d2 = turn(e.ax, e.ay, e.bx, e.by, f.bx, f.by);
            if (d1 * d2 > 0) continue;
            const int d3 = turn(f.ax, f.ay, f.bx, f.by, e.ax, e.ay);
            const int d4 = turn(f.ax, f.ay, f.bx, f.by, e.bx, e.by);
            if (d1 * d2 < 0 && d3 * d4 < 0) return false;
            if ((d1 == 0 && within(e, f.ax, f.ay)) || (d2 == 0 && within(e, f.bx, f.by)) ||
                (d3 == 0 && within(f, e.ax, e.ay)) || (d4 == 0 && within(f, e.bx, e.by)))
                return false;
        }
    }
    return true;
}

// A ring that keeps clear of itself by twice the rule (RI_QuickClearance)
// has no points a hair apart and no meetings: its arrangement is the ring,
// and its one face inside is traced from the lowest half-edge, that from
// its first point to its second where it winds counter-clockwise, else the
// one back. So it is its own one piece, given as that trace gives it (from
// the first point on, or from the second point back, the handle at the
// trace's last point). Answers false, having given nothing, where none
// proves the ring clear.
bool simpleClearRing(SimpleScratch& s, const RI_GeomVert* poly, util::RIList_RI_GeomVert* rets) {
    const double near = ri_ringNear(poly);
    std::vector<RI_SimpleSweep::Point>& points = s.clearPoints;
    RI_Simple::readRing(poly, points);
    if (!s.clearance.clear(points.data(), points.size(), 2 * near)) return false;
    const std::size_t n = points.size();
    const bool forwards = ri_ringCounterClockwise(poly);
    RI_GeomVert* last = nullptr;
    for (std::size_t k = 0; k < n; ++k) {
        const RI_SimpleSweep::Point& p = points[forwards ? k : (n + 1 - k) % n];
        last = ri_ringAppend(last, RI_GeomVert::get(p.x, p.y));
    }
    rets->add(last);
    return true;
}

}  // namespace

}  // namespace simple_arr

bool RI_Simple::isSimple(const RI_GeomVert* poly) { return isSimpleRing(poly); }

std::vector<RI_Simple::RingPoint>& RI_Simple::ringPoints() { return simple_arr::simpleScratch().ring; }

bool RI_Simple::isSimplePoints(const std::vector<RingPoint>& ring) {
    if (ring.size() > kFewEdges) return isSimpleBySweep(ring);
    for (const RingPoint& p : ring)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return simple_arr::simpleByEveryPair(ring, simple_arr::simpleScratch().fewEdges);
}

bool RI_Simple::isSimpleBySweep(const std::vector<RingPoint>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RingPoint& p = ring[i];
        const RingPoint& q = ring[(i + 1) % n];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (p.x == q.x && p.y == q.y) return false;  // an edge of no length
    }
    simple_arr::SimpleScratch& s = simple_arr::simpleScratch();
    s.ringEdges.resize(n);
    for (std::size_t i = 0; i < n; ++i) s.ringEdges[i] = {static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n)};
    simple_arr::SimpleRingMeetings meetings;
    // The search for what lies near what, with no distance: every meeting.
    return s.search.run(ring.data(), n, s.ringEdges.data(), n, 0, meetings);
}

core::Ref<util::RIList_RI_GeomVert> RI_Simple::decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* given,
                                                         Meetings how, const char** why, std::size_t* narrow) {
    core::Ref<util::RIList_RI_GeomVert> rets(given);
    if (!rets) rets = core::make<util::RIList_RI_GeomVert>();
    using namespace simple_arr;
    // The arrangement of the ring's edges: one point per position (points a
    // hair apart are one, RI_RingTolerance.h), every edge cut at each point
    // where another edge crosses, touches or runs along it, or that it
    // passes through by the same rule, so that no two pieces meet but at
    // common ends (decided exactly, RI_Orient.h; see arrSettle). Its faces that the ring
    // winds round an odd number of times are what it encloses by the
    // even-odd rule; each is traced with it on its left (counter-clockwise,
    // y up), and one whose outline passes twice through a point is split
    // into simple rings.
    SimpleScratch& s = simple_arr::simpleScratch();
    if (simpleClearRing(s, poly, rets.get())) {
        if (narrow) *narrow = 0;
        return rets;
    }
    Arrangement& arr = s.arr;
    arrFromRing(s, poly);
    auto fail = [why](const char* reason) {
        if (why)
            *why = reason;
        else
            core::trace(std::string("rigid: GeomPoly::simpleDecomposition gives no piece: the polygon ") + reason);
    };
    arrSettle(s, how);
    arrOrderAround(arr.points, arr.pieces, s.faces, s.fill);
    if (!arrFindFaces(s)) {
        fail("crosses itself in a way whose runs do not add up, so what it encloses could not be told");
        return rets;
    }
    util::RINode_RI_GeomVert* before = rets->head;
    arr.leaveNarrow = narrow != nullptr;
    arr.narrowLeftOut = 0;
    bool plane = arr.plane;
    if (simpleFacesTouch(s))
        plane = simpleJoinHoles(s, rets.get()) && plane;
    else
        simpleEmitFaces(s, rets.get());
    // Where the pieces are a plane graph, every ring is simple: it runs
    // along pieces and cuts that meet only at their ends, through each
    // point once. Otherwise (pieces that a cut bent crossed) each ring is
    // held to that, and one that is not simple is left out, with the trace
    // line. With `narrow`, the rings traced left out those narrower than
    // the rule, and counted them.
    arr.leaveNarrow = false;
    if (narrow) *narrow = arr.narrowLeftOut;
    bool dropped = false;
    util::RINode_RI_GeomVert* pre = nullptr;
    for (util::RINode_RI_GeomVert* n = rets->head; n && n != before;) {
        RI_GeomVert* ring = n->elt.get();
        assert(!plane || (ring->next != ring->prev && isSimpleRing(ring)));
        if (plane || (ring->next != ring->prev && isSimpleRing(ring))) {
            pre = n;
            n = n->next;
            continue;
        }
        dropped = true;
        n = rets->erase(pre);
        simpleReleaseRing(ring);
    }
    if (dropped)
        core::trace(
            "rigid: GeomPoly::simpleDecomposition left out a piece that was not simple (edges bent onto points "
            "within reach of them crossed); the pieces cover less than the ring encloses");
    return rets;
}

}  // namespace rigid_impl::geom
