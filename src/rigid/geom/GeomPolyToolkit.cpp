// GeomPoly's operations that hand its ring to the polygon toolkit or build a
// new polygon from it as a whole: simplicity and monotonicity, simplification,
// the four decompositions, inflation, cutting and transformation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Trace.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/GeomPolyList.h"
#include "rigid_impl/geom/RI_Convex.h"
#include "rigid_impl/geom/RI_Cutter.h"
#include "rigid_impl/geom/RI_Monotone.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/geom/RI_Simplify.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/geom/RI_Triangular.h"
#include "rigid_impl/util/RI_PubPool.h"

namespace rigid::geom {

using rigid_impl::geom::RI_GeomPoly;
using rigid_impl::geom::RI_GeomVert;
using rigid_impl::geom::RI_Monotone;
using rigid_impl::geom::RI_PartitionedPoly;
using rigid_impl::geom::RI_ToolkitGuard;
using rigid_impl::util::RI_PubPool;

namespace {

bool toolkitRingFinite(const RI_GeomVert* start) {
    const RI_GeomVert* v = start;
    do {
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return false;
        v = v->next;
    } while (v != start);
    return true;
}

bool toolkitBelowThree(const RI_GeomVert* v) { return !v || v->next == v->prev; }

// The side of the line a-b that c lies on (+1 or -1), or 0 when c lies so
// near the line that rounding could flip the sign of the cross product.
int toolkitClearSide(const RI_GeomVert& a, const RI_GeomVert& b, const RI_GeomVert& c) {
    const double ux = b.x - a.x;
    const double uy = b.y - a.y;
    const double vx = c.x - a.x;
    const double vy = c.y - a.y;
    const double cross = ux * vy - uy * vx;
    // Far above the rounding of the two products and their difference;
    // products near underflow (or past overflow) leave it to the sweep.
    const double doubt = 1e-12 * (std::fabs(ux * vy) + std::fabs(uy * vx));
    if (!(doubt > 1e-280)) return 0;
    return cross > doubt ? 1 : cross < -doubt ? -1 : 0;
}

// Whether edges a-b and c-d lie clearly apart: their boxes are apart, or one
// edge lies clearly on one side of the other's line.
bool toolkitEdgesApart(const RI_GeomVert& a, const RI_GeomVert& b, const RI_GeomVert& c, const RI_GeomVert& d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return true;
    const int sc = toolkitClearSide(a, b, c);
    if (sc != 0 && sc == toolkitClearSide(a, b, d)) return true;
    const int sa = toolkitClearSide(c, d, a);
    return sa != 0 && sa == toolkitClearSide(c, d, b);
}

// A quick proof that a ring is simple: every two neighbouring edges turn
// clearly, and every two others lie clearly apart. The edges are taken in
// the order of their left ends and each is tested only against the later
// ones whose x range meets its own. False when any pair is in doubt, or when
// the tests outgrow a few per edge (a ring folded over a narrow x range);
// the sweep then decides. The sweep would cost most rings more than their
// whole decomposition.
bool toolkitPlainlySimple(const RI_GeomVert* start) {
    struct Edge {
        double left;
        double right;
        const RI_GeomVert* from;
        int64_t index;
    };
    // Scratch refilled by every call; it keeps its room, so that warm calls
    // allocate nothing.
    static std::vector<Edge> edges;
    edges.clear();
    int64_t n = 0;
    const RI_GeomVert* v = start;
    do {
        const RI_GeomVert& b = *v->next;
        // Also refuses an edge of length zero.
        if (toolkitClearSide(*v, b, *b.next) == 0) return false;
        edges.push_back({std::min(v->x, b.x), std::max(v->x, b.x), v, n++});
        v = v->next;
    } while (v != start);
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.left < q.left; });
    int64_t budget = 8 * n + 64;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        for (std::size_t j = i + 1; j < edges.size() && edges[j].left <= e.right; ++j) {
            const Edge& f = edges[j];
            const int64_t gap = e.index > f.index ? e.index - f.index : f.index - e.index;
            if (gap == 1 || gap == n - 1) continue;  // neighbours
            if (--budget < 0 || !toolkitEdgesApart(*e.from, *e.from->next, *f.from, *f.from->next)) return false;
        }
    }
    return true;
}

// Whether the monotone pipeline may take the ring: finite and, from three
// vertices on, simple. Its sweep orders the edges as a simple ring's edges
// are ordered; on a ring whose edges touch or cross it would give pieces that
// overlap or leave the ring's area, so such a ring gives none.
bool toolkitSweepable(const RI_GeomVert* v) {
    if (!v || !toolkitRingFinite(v)) return false;
    return toolkitBelowThree(v) || toolkitPlainlySimple(v) || rigid_impl::geom::RI_Simple::isSimple(v);
}

// Whether the monotone pipeline takes the ring; when it does not, says so
// on the trace, since the area of the polygon is then in no piece.
bool toolkitTakes(const RI_GeomVert* v, const char* what) {
    if (toolkitSweepable(v)) return true;
    if (v) {
        core::trace(std::string("rigid: GeomPoly::") + what + " takes a simple polygon; this one " +
                    (toolkitRingFinite(v) ? "touches or crosses itself (its simpleDecomposition gives simple pieces)"
                                          : "has a vertex that is not a finite number") +
                    ", so it gives no piece");
    }
    return false;
}

core::Ref<GeomPolyList> toolkitOutput(const core::Ref<GeomPolyList>& output) {
    return output ? output : core::make<GeomPolyList>();
}

}  // namespace

core::Ref<GeomPoly> GeomPoly::ri_fromRing(RI_GeomVert* ring) {
    core::Ref<GeomPoly> p = get();
    p->ri_inner->vertices = ring;
    return p;
}

void GeomPoly::ri_fillOutput(rigid_impl::util::RIList_RI_GeomVert& rings, GeomPolyList& output) {
    // The list holds records: a piece gets its public polygon when it is read
    // out, so none is made (and dropped) here.
    while (!rings.empty()) {
        core::Ref<RI_GeomVert> ring = rings.pop_unsafe();
        core::Ref<RI_GeomPoly> piece = RI_GeomPoly::get();
        piece->vertices = ring.get();
        output.ri_addTwin(piece.get());
    }
}

core::Ref<GeomPoly> GeomPoly::ri_shown(RI_GeomPoly* twin) {
    if (twin->outer) return core::Ref<GeomPoly>(twin->outer);
    // A polygon from the pool, whose own empty record goes back to the
    // records' free list: reading out and disposing pieces makes nothing new.
    core::Ref<GeomPoly> shown = RI_PubPool::poolGeomPoly.take();
    if (!shown) shown = core::make<GeomPoly>();
    RI_GeomPoly* own = shown->ri_inner.get();
    own->outer = nullptr;
    RI_GeomPoly::giveBack(std::move(shown->ri_inner));
    shown->ri_inner = core::Ref<RI_GeomPoly>(twin);
    twin->outer = shown.get();
    return shown;
}

bool GeomPoly::isSimple() {
    const RI_GeomVert* v = poly("isSimple").vertices;
    if (toolkitBelowThree(v)) return true;
    if (!toolkitRingFinite(v)) return false;
    RI_ToolkitGuard guard("GeomPoly::isSimple");
    return rigid_impl::geom::RI_Simple::isSimple(v);
}

core::Ref<GeomPolyList> GeomPoly::simpleDecomposition(const core::Ref<GeomPolyList>& output) {
    const RI_GeomVert* v = poly("simpleDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::simpleDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (!v || !toolkitRingFinite(v)) return out;
    core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings =
        rigid_impl::geom::RI_Simple::decompose(v, RI_PartitionedPoly::getShared());
    ri_fillOutput(*rings, *out);
    return out;
}

core::Ref<GeomPoly> GeomPoly::simplify(double epsilon) {
    const RI_GeomVert* v = poly("simplify").vertices;
    if (toolkitBelowThree(v)) return copy();
    RI_ToolkitGuard guard("GeomPoly::simplify");
    return ri_fromRing(rigid_impl::geom::RI_Simplify::simplify(v, epsilon));
}

bool GeomPoly::isMonotone() {
    const RI_GeomVert* v = poly("isMonotone").vertices;
    if (toolkitBelowThree(v)) return true;
    RI_ToolkitGuard guard("GeomPoly::isMonotone");
    return RI_Monotone::isMonotone(v);
}

core::Ref<GeomPolyList> GeomPoly::monotoneDecomposition(const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("monotoneDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::monotoneDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (!toolkitTakes(v, "monotoneDecomposition")) return out;
    core::Ref<RI_PartitionedPoly> p = RI_Monotone::decompose(v, RI_Monotone::getShared());
    core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings = p->extract(RI_PartitionedPoly::getShared());
    ri_fillOutput(*rings, *out);
    return out;
}

namespace {

// The shared pipeline of the triangular and convex decompositions: monotone
// pieces, each triangulated, optionally flipped towards Delaunay and, for
// convex pieces, merged, then extracted as rings into the output.
void toolkitSplitPieces(RI_GeomVert* v, bool delaunay, bool convex, GeomPolyList& out) {
    core::Ref<RI_PartitionedPoly> p = RI_Monotone::decompose(v, RI_Monotone::getShared());
    core::Ref<rigid_impl::util::RIList_RI_PartitionedPoly> pieces =
        p->extract_partitions(RI_PartitionedPoly::getSharedPP());
    while (!pieces->empty()) {
        core::Ref<RI_PartitionedPoly> q = pieces->pop_unsafe();
        rigid_impl::geom::RI_Triangular::triangulate(q.get());
        if (delaunay) rigid_impl::geom::RI_Triangular::optimise(q.get());
        if (convex) rigid_impl::geom::RI_Convex::optimise(q.get());
        core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings = q->extract(RI_PartitionedPoly::getShared());
        RI_PartitionedPoly::giveBack(q.get());
        GeomPoly::ri_fillOutput(*rings, out);
    }
}

}  // namespace

core::Ref<GeomPolyList> GeomPoly::convexDecomposition(bool delaunay, const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("convexDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::convexDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (toolkitTakes(v, "convexDecomposition")) toolkitSplitPieces(v, delaunay, true, *out);
    return out;
}

core::Ref<GeomPolyList> GeomPoly::triangularDecomposition(bool delaunay, const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("triangularDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::triangularDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (toolkitTakes(v, "triangularDecomposition")) toolkitSplitPieces(v, delaunay, false, *out);
    return out;
}

core::Ref<GeomPolyList> GeomPoly::cut(const core::Ref<Vec2>& start, const core::Ref<Vec2>& end, bool boundedStart,
                                      bool boundedEnd, const core::Ref<GeomPolyList>& output) {
    const RI_GeomVert* v = poly("cut").vertices;
    Vec2::requireLive(start.get(), "GeomPoly::cut");
    Vec2::requireLive(end.get(), "GeomPoly::cut");
    const double px = start->readX();
    const double py = start->readY();
    const double ex = end->readX();
    const double ey = end->readY();
    Vec2::releaseWeak(start);
    if (end != start) Vec2::releaseWeak(end);
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(ex) || !std::isfinite(ey))
        throw core::Error("Error: GeomPoly::cut needs finite start and end points");
    if (px == ex && py == ey) throw core::Error("Error: GeomPoly::cut needs two distinct points to fix its line");
    RI_ToolkitGuard guard("GeomPoly::cut");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (!v) return out;
    rigid_impl::util::RIList_RI_GeomVert& rings = *RI_PartitionedPoly::getShared();
    rigid_impl::geom::RI_Cutter::run(v, px, py, ex, ey, boundedStart, boundedEnd, rings);
    ri_fillOutput(rings, *out);
    return out;
}

core::Ref<GeomPoly> GeomPoly::inflate(double inflation) {
    const RI_GeomVert* start = poly("inflate").vertices;
    core::Ref<GeomPoly> result = get();
    if (!start) return result;
    double d = inflation;
    // Outward is to the left of a clockwise (on screen) ring's edges.
    if (winding() == Winding::get_CLOCKWISE()) d = -d;
    const RI_GeomVert* v = start;
    do {
        const RI_GeomVert* p = v->prev;
        const RI_GeomVert* n = v->next;
        const double ax = v->x - p->x;
        const double ay = v->y - p->y;
        const double bx = n->x - v->x;
        const double by = n->y - v->y;
        const double ka = 1 / std::sqrt(ax * ax + ay * ay);
        const double kb = 1 / std::sqrt(bx * bx + by * by);
        const double t1 = ka * ay * d;
        const double t2 = ax * ka * d;
        const double num = (t1 - kb * by * d) * by - (bx * kb * d - t2) * bx;
        double s = 0;
        if (num != 0) s = num / (by * ax - ay * bx);
        result->addVertex(v->x - t1 + ax * s, t2 + v->y + ay * s, true);
        v = v->next;
    } while (v != start);
    result->turn(1);
    return result;
}

core::Ref<GeomPoly> GeomPoly::transform(const core::Ref<Mat23>& matrix) {
    RI_GeomVert* start = poly("transform").vertices;
    if (!matrix || !matrix->ri_inner) throw core::Error("Error: GeomPoly::transform needs a matrix, not null");
    // The entries as stored: the matrix's hook does not run.
    const rigid_impl::geom::RI_Mat23& m = *matrix->ri_inner;
    if (RI_GeomVert* v = start) {
        do {
            const double x = v->x;
            const double y = v->y;
            v->x = m.a * x + m.b * y + m.tx;
            v->y = m.c * x + m.d * y + m.ty;
            v = v->next;
        } while (v != start);
    }
    return core::Ref<GeomPoly>(this);
}

}  // namespace rigid::geom
