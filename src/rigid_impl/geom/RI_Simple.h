#pragma once
// Simplicity of a vertex ring and its decomposition into simple rings:
// `isSimple` asks whether two edges touch or cross anywhere but at the
// vertex two neighbours share, by a sweep line over the edges
// (RI_SimpleSweep: every decision exact, n log n); `decompose` cuts the
// edges at every point where they cross, touch or overlap and traces the
// simple counter-clockwise (y up) rings that bound what the ring encloses
// (the points it winds round an odd number of times), without overlapping
// each other. Its pairs of edge pieces that meet, and the points that a piece
// passes within reach of, come from the same sweep (with a second one over
// the steep pieces, turned a quarter), pass by pass, so that the work is
// about (n + k) log n for k pairs.
//
// Static operations over process-wide scratch, refilled by every call (no
// call sees what another left); one call at a time. The input ring is only
// read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../util/RIList.h"
#include "RI_Orient.h"
#include "RI_SimpleSweep.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_Simple final {
public:
    RI_Simple() = delete;

    static bool isSimple(const RI_GeomVert* poly);
    // The same test on any ring of x, y, next (a partition ring after its
    // cleaning). A ring of a few edges is answered by the test of every two
    // edges whose boxes meet, which is quicker there; a longer one by the
    // sweep. Both answer the same, exactly.
    template <class V>
    static bool isSimpleRing(const V* poly);

    using RingPoint = RI_SimpleSweep::Point;
    // The sweep's answer, whatever the ring's size.
    static bool isSimpleBySweep(const std::vector<RingPoint>& ring);
    // The most edges that the test of every pair takes.
    static constexpr std::size_t kFewEdges = 24;
    // The most pieces of a decomposition's pass that are each tested against
    // every other piece and every point, instead of by the sweep, which is
    // slower on a few. Both find the same cuts; a test sets it to 0 to hold
    // the sweep to that.
    static inline std::size_t fewPieces = 24;
    // Adds one vertex of each output ring at the front of rets (a new list
    // when null) and answers the list.
    static core::Ref<util::RIList_RI_GeomVert> decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* rets);

private:
    // Adds the face on the left of a half-edge of the running decomposition's
    // arrangement to rets, as simple rings.
    static void emitFace(uint32_t start, util::RIList_RI_GeomVert* rets);
    // Adds a ring to rets as rings that each visit every position once,
    // enclosing together what it encloses; `once` when it does already.
    static void settle(RI_GeomVert* ring, util::RIList_RI_GeomVert* rets, bool once);
};

// Whether no two edges of the ring share a point but neighbours their
// vertex (and those may not run back along each other). On a few edges, by
// testing every two edges whose boxes meet, exactly (RI_Orient.h): the edges
// are taken in the order of their boxes' left ends, and each is tested
// against every later one whose box starts at or before its own right end
// (an edge that starts exactly where another's box ends may still touch it
// there). On more, by the sweep.
template <class V>
bool RI_Simple::isSimpleRing(const V* poly) {
    std::size_t count = 0;
    const V* u = poly;
    do {
        ++count;
        u = u->next;
    } while (u != poly && count <= kFewEdges);
    if (count > kFewEdges) {
        // Scratch refilled by every call; it keeps its room.
        static std::vector<RingPoint> ring;
        ring.clear();
        u = poly;
        do {
            ring.push_back({u->x, u->y});
            u = u->next;
        } while (u != poly);
        return isSimpleBySweep(ring);
    }
    struct Edge {
        const V* a;
        const V* b;
        double minx, maxx, miny, maxy;
    };
    // Scratch refilled by every call; it keeps its room, so that warm calls
    // allocate nothing.
    static std::vector<Edge> edges;
    edges.clear();
    const V* v = poly;
    do {
        const V* w = v->next;
        if (v->x == w->x && v->y == w->y) return false;  // an edge of no length
        edges.push_back({v, w, std::min(v->x, w->x), std::max(v->x, w->x), std::min(v->y, w->y), std::max(v->y, w->y)});
        v = w;
    } while (v != poly);
    auto turn = [](const V* p, const V* q, const V* r) { return ri_orientSign(p->x, p->y, q->x, q->y, r->x, r->y); };
    auto within = [](const Edge& e, const V* p) {
        return e.minx <= p->x && p->x <= e.maxx && e.miny <= p->y && p->y <= e.maxy;
    };
    auto on = [&turn, &within](const Edge& e, const V* p) { return turn(e.a, e.b, p) == 0 && within(e, p); };
    std::sort(edges.begin(), edges.end(),
              [](const Edge& p, const Edge& q) { return p.minx < q.minx || (p.minx == q.minx && p.maxx < q.maxx); });
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        for (std::size_t m = k + 1; m < edges.size() && edges[m].minx <= e.maxx; ++m) {
            const Edge& f = edges[m];
            if (f.maxy < e.miny || e.maxy < f.miny) continue;
            const bool after = e.b == f.a;
            const bool before = f.b == e.a;
            if (after || before) {
                // Neighbours (both ways round in a ring of two edges) meet
                // at their shared vertex only.
                const V* far = after ? f.b : f.a;
                if (on(e, far) || on(f, after ? e.a : e.b)) return false;
                continue;
            }
            // f's ends strictly on one side of e's line: apart.
            const int d1 = turn(e.a, e.b, f.a);
            const int d2 = turn(e.a, e.b, f.b);
            if (d1 * d2 > 0) continue;
            const int d3 = turn(f.a, f.b, e.a);
            const int d4 = turn(f.a, f.b, e.b);
            if (d1 * d2 < 0 && d3 * d4 < 0) return false;
            if ((d1 == 0 && within(e, f.a)) || (d2 == 0 && within(e, f.b)) || (d3 == 0 && within(f, e.a)) ||
                (d4 == 0 && within(f, e.b)))
                return false;
        }
    }
    return true;
}

}  // namespace rigid_impl::geom
