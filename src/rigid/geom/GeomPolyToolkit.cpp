// GeomPoly's operations that hand its ring to the polygon toolkit or build a
// new polygon from it as a whole: simplicity and monotonicity, simplification,
// the four decompositions, inflation, cutting and transformation.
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
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/geom/RI_Simplify.h"
#include "rigid_impl/geom/RI_ToolkitGuard.h"
#include "rigid_impl/geom/RI_Triangular.h"
#include "rigid_impl/geom/RI_UnitRing.h"
#include "rigid_impl/util/RI_PubPool.h"

namespace rigid::geom {

using rigid_impl::geom::RI_GeomPoly;
using rigid_impl::geom::RI_GeomVert;
using rigid_impl::geom::RI_Monotone;
using rigid_impl::geom::RI_PartitionedPoly;
using rigid_impl::geom::ri_ringLength;
using rigid_impl::geom::RI_ToolkitGuard;
using rigid_impl::geom::RI_UnitRing;
using rigid_impl::util::RI_PubPool;

namespace {

bool toolkitBelowThree(const RI_GeomVert* v) { return !v || v->next == v->prev; }

// Gives a ring of vertex records back to their pool.
void toolkitReleaseRing(RI_GeomVert* ring) {
    ring->prev->next = nullptr;
    for (RI_GeomVert* v = ring; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

// "1 piece", "2 pieces".
std::string toolkitPieces(std::size_t n) { return std::to_string(n) + (n == 1 ? " piece" : " pieces"); }

// Why a piece narrower than the merge rule was left out.
constexpr const char* toolkitNarrow = " narrower than the distance at which its points are one";

// Why a piece brought back into the subnormal range was left out.
constexpr const char* toolkitRoundedAway =
    " whose points rounded onto each other when brought back to the polygon's size";

// One decomposition call: where its pieces go, how many it gave, and the
// one trace line that says why it gave none, when it gives none.
class ToolkitCall {
public:
    ToolkitCall(const char* what, GeomPolyList& out) : _what(what), _out(out) {}

    const char* what() const noexcept { return _what; }
    // Moves the rings to the output, brought back to the polygon's size.
    void emit(rigid_impl::util::RIList_RI_GeomVert& rings, const RI_UnitRing& unit) {
        _roundedAway += unit.scaleBack(rings);
        _pieces += rings.length;
        GeomPoly::ri_fillOutput(rings, _out);
    }
    // Counts pieces left out as narrower than the merge distance.
    void leftOut(std::size_t pieces) noexcept { _thin += pieces; }
    // Says once on the trace why the polygon gives no piece (or fewer).
    void tell(const std::string& why) {
        if (_told) return;
        _told = true;
        core::trace(std::string("rigid: GeomPoly::") + _what + " " + why);
    }
    void refuse(const char* why) { tell(std::string("gives no piece: the polygon ") + why); }
    bool none() const noexcept { return _pieces == 0; }
    // A simple ring that gave no piece, and nothing yet said why: each of
    // its pieces was too thin to keep.
    void closeSimple() {
        if (_pieces == 0)
            refuse(
                "is simple, but every piece it split into was thinner than the distance at which its points "
                "are one");
    }
    // Says, when nothing else was, what the call left out of the pieces it
    // gave: slivers thinner than the merge rule, or pieces whose points
    // became one when brought back to the polygon's size.
    // (A call that gave no piece for its slivers alone has said so.)
    void finish() {
        if (_thin > 0 && _pieces > 0) tell("left out " + toolkitPieces(_thin) + toolkitNarrow);
        if (_roundedAway > 0) tell("left out " + toolkitPieces(_roundedAway) + toolkitRoundedAway);
    }

private:
    const char* _what;
    GeomPolyList& _out;
    int32_t _pieces = 0;
    std::size_t _thin = 0;
    std::size_t _roundedAway = 0;
    bool _told = false;
};

// The one test of every decomposition, under the merge rule, of whether
// the ring (at unit size) encloses anything: not when it lies along one
// line, nor when, simple, it is nowhere wider than the rule's distance (a
// bent sliver). Such a ring gives no piece from any decomposition, and the
// trace says why. The simplicity test runs only for a ring thin enough
// (a ring that crosses itself may be thin by its signed area alone, its
// loops cancelling).
bool toolkitEnclosesNothing(const RI_GeomVert* unit, ToolkitCall& call) {
    const double near = rigid_impl::geom::ri_ringNear(unit);
    if (!rigid_impl::geom::ri_ringAlongALine(unit, near) &&
        !(rigid_impl::geom::ri_ringThin(unit, near) && rigid_impl::geom::RI_Simple::isSimple(unit)))
        return false;
    call.refuse("encloses no area (it is nowhere wider than the distance at which two of its points are one)");
    return true;
}

// Hands the ring to `sweepOne` as the shared partition polygon for the
// monotone pipeline, cleaned by the merge rule (RI_PartitionedPoly: no
// vertex one with its neighbour or within the rule's distance of the line
// through its neighbours), when the pipeline may take it:
// simple. The sweep orders the edges as a simple ring's edges are ordered;
// on a ring whose edges touch or cross it would give pieces that overlap
// or leave the ring's area, so such a ring gives none, and the trace says
// so, since the area of the polygon is then in no piece. The test is the
// exact one of isSimple.
// Cleaning may, in a ring folded that tightly, make edges of a simple ring
// meet (a vertex moved by a hair onto the far side of an edge that passes
// within a hair of it, or an edge put in for a vertex taken out passing on
// the far side of a vertex a hair from it). The ring is simple, and its
// pieces must cover it: its simple pieces under the same rule
// (RI_Simple::decompose, whose points are never one with each other nor
// within the rule's distance of an edge) are cleaned and swept one by one
// instead.
template <class SweepOne>
void toolkitSweep(RI_GeomVert* v, ToolkitCall& call, SweepOne sweepOne) {
    if (!rigid_impl::geom::RI_Simple::isSimple(v))
        return call.refuse("touches or crosses itself (its simpleDecomposition gives simple pieces)");
    RI_PartitionedPoly* p = RI_Monotone::getShared();
    p->init(v);
    if (!p->vertices) return call.refuse("encloses no area (its vertices lie on one line, or a hair apart)");
    // Cleaning that dropped nothing left the ring as it was tested.
    if (ri_ringLength(p->vertices) == ri_ringLength(v) || rigid_impl::geom::RI_Simple::isSimpleRing(p->vertices)) {
        sweepOne(*p);
        return call.closeSimple();
    }
    p->releaseRing();
    const double near = p->near;
    static core::Ref<rigid_impl::util::RIList_RI_GeomVert> simplePieces;
    if (!simplePieces) simplePieces = core::make<rigid_impl::util::RIList_RI_GeomVert>();
    rigid_impl::geom::RI_Simple::decompose(v, simplePieces.get());
    while (!simplePieces->empty()) {
        RI_GeomVert* ring = simplePieces->pop_unsafe().get();
        p->init(ring, near);
        toolkitReleaseRing(ring);
        if (!p->vertices) continue;
        if (rigid_impl::geom::RI_Simple::isSimpleRing(p->vertices)) {
            sweepOne(*p);
            continue;
        }
        p->releaseRing();
        call.tell(
            "left out a simple piece of the polygon that touched itself once cleaned; the pieces cover less "
            "than the polygon");
    }
    call.closeSimple();
}

// Runs a decomposition on the ring at unit size when it takes the ring at
// all: one of fewer than three vertices, or with a coordinate that is not a
// finite number, is refused with the trace line, and so is one that
// encloses nothing (toolkitEnclosesNothing); an empty polygon gives
// nothing. The given ring is read once, into the unit ring's copy, on
// which every test runs.
template <class Decide>
void toolkitDecompose(RI_GeomVert* v, ToolkitCall& call, Decide decide) {
    if (!v) return;
    if (toolkitBelowThree(v)) return call.refuse("has fewer than three vertices");
    RI_UnitRing unit(v);
    if (!unit.finite()) return call.refuse("has a vertex that is not a finite number");
    if (toolkitEnclosesNothing(unit.ring(), call)) return;
    decide(unit);
    call.finish();
}

// What a decomposition promises of each piece.
enum class ToolkitPiece { Monotone, Convex, Triangle };

// Whether a ring keeps the promise, by exact sides: a triangle turns left;
// a convex piece turns left at every vertex and is monotone in y (a ring
// turning left all the way may wind round twice, and then rises and falls
// twice); a monotone piece is monotone in y, simple and counter-clockwise
// (merging points a hair apart can fold a sliver of a ring whose area is
// rounding into a piece wound the other way).
bool toolkitKeeps(const RI_GeomVert* ring, ToolkitPiece kind) {
    if (ring->next == ring->prev) return false;
    if (kind == ToolkitPiece::Triangle)
        return ring->next->next == ring->prev &&
               rigid_impl::geom::ri_orientSign(ring->x, ring->y, ring->next->x, ring->next->y, ring->prev->x,
                                               ring->prev->y) > 0;
    if (kind == ToolkitPiece::Convex) {
        const RI_GeomVert* v = ring;
        do {
            const RI_GeomVert* p = v->prev;
            const RI_GeomVert* n = v->next;
            if (rigid_impl::geom::ri_orientSign(p->x, p->y, v->x, v->y, n->x, n->y) <= 0) return false;
            v = n;
        } while (v != ring);
        return RI_Monotone::isMonotone(ring);
    }
    return RI_Monotone::isMonotone(ring) && rigid_impl::geom::RI_Simple::isSimpleRing(ring) &&
           rigid_impl::geom::ri_ringCounterClockwise(ring);
}

// Gives each ring of `rings` that keeps its promise to the output; one that
// does not (which no input should make) is left out, and the trace says so.
void toolkitEmit(rigid_impl::util::RIList_RI_GeomVert& rings, ToolkitPiece kind, ToolkitCall& call,
                 const RI_UnitRing& unit) {
    rigid_impl::util::RINode_RI_GeomVert* pre = nullptr;
    for (rigid_impl::util::RINode_RI_GeomVert* n = rings.head; n;) {
        RI_GeomVert* ring = n->elt.get();
        if (toolkitKeeps(ring, kind)) {
            pre = n;
            n = n->next;
            continue;
        }
        call.tell(
            "left out a piece that broke its shape (the polygon is too near degenerate); the pieces cover "
            "less than the polygon");
        n = rings.erase(pre);
        toolkitReleaseRing(ring);
    }
    call.emit(rings, unit);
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
    RI_GeomVert* v = poly("isSimple").vertices;
    if (toolkitBelowThree(v)) return true;
    RI_ToolkitGuard guard("GeomPoly::isSimple");
    // The ring's points at unit size, read once.
    const std::vector<RI_UnitRing::Point>* points = RI_UnitRing::unitPoints(v);
    return points && rigid_impl::geom::RI_Simple::isSimplePoints(*points);
}

core::Ref<GeomPolyList> GeomPoly::simpleDecomposition(const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("simpleDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::simpleDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    ToolkitCall call("simpleDecomposition", *out);
    toolkitDecompose(v, call, [&call](const RI_UnitRing& unit) {
        const char* why = nullptr;
        std::size_t narrow = 0;
        core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings = rigid_impl::geom::RI_Simple::decompose(
            unit.ring(), RI_PartitionedPoly::getShared(), rigid_impl::geom::RI_Simple::Meetings::Either, &why, &narrow);
        call.leftOut(narrow);
        call.emit(*rings, unit);
        // Only a ring that gave nothing needs its simplicity asked, for the
        // trace line that says why.
        if (!call.none()) return;
        if (why)
            call.refuse(why);
        else if (rigid_impl::geom::RI_Simple::isSimple(unit.ring()))
            call.closeSimple();
        else
            call.refuse(
                "touches or crosses itself and encloses no area (it runs back along itself, or each loop it "
                "makes is nowhere wider than the distance at which two of its points are one)");
    });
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
    ToolkitCall call("monotoneDecomposition", *out);
    toolkitDecompose(v, call, [&call](const RI_UnitRing& unit) {
        toolkitSweep(unit.ring(), call, [&](RI_PartitionedPoly& p) {
            RI_Monotone::sweep(p);
            core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings = p.extract(RI_PartitionedPoly::getShared());
            call.leftOut(p.leftOut);
            toolkitEmit(*rings, ToolkitPiece::Monotone, call, unit);
        });
    });
    return out;
}

namespace {

// The shared pipeline of the triangular and convex decompositions: monotone
// pieces, each triangulated, optionally flipped towards Delaunay and, for
// convex pieces, merged, then extracted as rings into the output.
void toolkitSplitPiece(RI_PartitionedPoly& p, bool delaunay, bool convex, ToolkitCall& call, const RI_UnitRing& unit) {
    RI_Monotone::sweep(p);
    core::Ref<rigid_impl::util::RIList_RI_PartitionedPoly> pieces =
        p.extract_partitions(RI_PartitionedPoly::getSharedPP());
    call.leftOut(p.leftOut);
    while (!pieces->empty()) {
        core::Ref<RI_PartitionedPoly> q = pieces->pop_unsafe();
        rigid_impl::geom::RI_Triangular::triangulate(q.get());
        if (delaunay) rigid_impl::geom::RI_Triangular::optimise(q.get());
        if (convex) rigid_impl::geom::RI_Convex::optimise(q.get());
        core::Ref<rigid_impl::util::RIList_RI_GeomVert> rings = q->extract(RI_PartitionedPoly::getShared());
        call.leftOut(q->leftOut);
        RI_PartitionedPoly::giveBack(q.get());
        toolkitEmit(*rings, convex ? ToolkitPiece::Convex : ToolkitPiece::Triangle, call, unit);
    }
}

void toolkitSplitPieces(RI_GeomVert* v, bool delaunay, bool convex, ToolkitCall& call) {
    toolkitDecompose(v, call, [&](const RI_UnitRing& unit) {
        toolkitSweep(unit.ring(), call,
                     [&](RI_PartitionedPoly& p) { toolkitSplitPiece(p, delaunay, convex, call, unit); });
    });
}

}  // namespace

core::Ref<GeomPolyList> GeomPoly::convexDecomposition(bool delaunay, const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("convexDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::convexDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    ToolkitCall call("convexDecomposition", *out);
    toolkitSplitPieces(v, delaunay, true, call);
    return out;
}

core::Ref<GeomPolyList> GeomPoly::triangularDecomposition(bool delaunay, const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("triangularDecomposition").vertices;
    RI_ToolkitGuard guard("GeomPoly::triangularDecomposition");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    ToolkitCall call("triangularDecomposition", *out);
    toolkitSplitPieces(v, delaunay, false, call);
    return out;
}

core::Ref<GeomPolyList> GeomPoly::cut(const core::Ref<Vec2>& start, const core::Ref<Vec2>& end, bool boundedStart,
                                      bool boundedEnd, const core::Ref<GeomPolyList>& output) {
    RI_GeomVert* v = poly("cut").vertices;
    Vec2::requireLive(start.get(), "GeomPoly::cut");
    Vec2::requireLive(end.get(), "GeomPoly::cut");
    double px = start->readX();
    double py = start->readY();
    double ex = end->readX();
    double ey = end->readY();
    Vec2::releaseWeak(start);
    if (end != start) Vec2::releaseWeak(end);
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(ex) || !std::isfinite(ey))
        throw core::Error("Error: GeomPoly::cut needs finite start and end points");
    if (px == ex && py == ey) throw core::Error("Error: GeomPoly::cut needs two distinct points to fix its line");
    RI_ToolkitGuard guard("GeomPoly::cut");
    core::Ref<GeomPolyList> out = toolkitOutput(output);
    if (!v) return out;
    rigid_impl::util::RIList_RI_GeomVert& rings = *RI_PartitionedPoly::getShared();
    // The line's way is taken of its points as given: scaled with the ring,
    // two points a few units apart in the subnormal range would round.
    const rigid_impl::geom::RI_CutDirection along = rigid_impl::geom::RI_Cutter::direction(px, py, ex, ey);
    // A ring with a coordinate that is not a finite number is the cutter's
    // to refuse: it is handed over as given.
    RI_UnitRing unit(v, px, py, ex, ey);
    const std::size_t narrow =
        rigid_impl::geom::RI_Cutter::run(unit.ring(), px, py, ex, ey, along, boundedStart, boundedEnd, rings);
    const std::size_t roundedAway = unit.scaleBack(rings);
    // One trace line says what the cut left out.
    std::string leftOut;
    if (narrow > 0) leftOut = toolkitPieces(narrow) + toolkitNarrow;
    if (roundedAway > 0) leftOut += (leftOut.empty() ? "" : " and ") + toolkitPieces(roundedAway) + toolkitRoundedAway;
    if (!leftOut.empty()) core::trace("rigid: GeomPoly::cut left out " + leftOut);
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
