#include "rigid_impl/geom/RI_Cutter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CutVert::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_CutInt::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Cutter::clearWork>()))

RI_CutVert* RI_CutVert::take() { return util::ri_takeFree(ri_pool); }

RI_CutVert* RI_CutVert::path(RI_GeomVert* v) {
    RI_CutVert* r = take();
    r->vert = v;
    r->parent = r;
    r->rank = 0;
    r->used = false;
    return r;
}

void RI_CutVert::giveBack(RI_CutVert* r) noexcept {
    r->free();
    r->prev = nullptr;
    util::ri_pushFree(ri_pool, r);
}

void RI_CutVert::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_CutInt* RI_CutInt::get(double time, RI_GeomVert* end, RI_GeomVert* start, RI_CutVert* path0, RI_CutVert* path1,
                          bool virtualint, bool vertex) {
    RI_CutInt* c = util::ri_takeFree(ri_pool);
    c->time = time;
    c->end = end;
    c->start = start;
    c->path0 = path0;
    c->path1 = path1;
    c->virtualint = virtualint;
    c->vertex = vertex;
    return c;
}

void RI_CutInt::giveBack(RI_CutInt* c) noexcept {
    c->free();
    util::ri_pushFree(ri_pool, c);
}

void RI_CutInt::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_Cutter::clearWork() noexcept {
    work.reset();
    workRoom = 0;
    std::vector<RI_GeomVert*>().swap(fresh);
}

namespace {

// The splice of the cutter: b follows a. Two rings become one; within one
// ring it splits it in two.
void cutLink(RI_GeomVert* a, RI_GeomVert* b) noexcept {
    a->next->prev = b->prev;
    b->prev->next = a->next;
    a->next = b;
    b->prev = a;
}

// Drops every vertex that is one with its successor by the rule for points
// a hair apart (RI_RingTolerance.h), back to the pool; answers the ring's
// head (moved on when it was dropped) or null when nothing is left.
RI_GeomVert* cutDedupe(RI_GeomVert* head, double near) {
    RI_GeomVert* v = head;
    bool started = false;
    while (head && !(started && v == head)) {
        started = true;
        RI_GeomVert* n = v->next;
        if (!ri_samePoint(v->x, v->y, n->x, n->y, near)) {
            v = n;
            continue;
        }
        const bool alone = n == v;
        if (!alone) ri_ringUnlink(v);
        RI_GeomVert::giveBack(v);
        if (alone) return nullptr;
        if (v == head) {
            head = n;
            started = false;
        }
        v = n;
    }
    return head;
}

void cutReleaseRing(RI_GeomVert* v) {
    v->prev->next = nullptr;
    while (v) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

// Takes every spike out of a ring whose neighbours are never one by the
// rule for points a hair apart: a vertex whose two neighbours are one is
// the tip of a run out and back through one point (a piece that holds the
// end of a slit or a needle thinner than the rule, beyond a line that
// crosses both its sides at one point), which encloses nothing and would
// make that point one the piece passes twice. The tip goes, and the way
// back with it; what is left may hold a neighbour one with the next, or a
// spike that the one taken out hung on. Answers a vertex of what is left,
// or null (and the vertices given back) when that is two points or fewer.
RI_GeomVert* cutDropSpikes(RI_GeomVert* head, double near) {
    std::size_t size = ri_ringLength(head);
    RI_GeomVert* v = head;
    // A lap of the ring with nothing taken out ends the search; a ring with
    // no spike keeps its head.
    std::size_t quiet = 0;
    while (size > 2 && quiet < size) {
        RI_GeomVert* p = v->prev;
        RI_GeomVert* n = v->next;
        if (ri_samePoint(v->x, v->y, n->x, n->y, near)) {
            // As cutDedupe: the later of two points that are one stays.
            if (head == v) head = n;
            ri_ringUnlink(v);
            RI_GeomVert::giveBack(v);
            size -= 1;
        } else if (ri_samePoint(p->x, p->y, n->x, n->y, near)) {
            if (head == v || head == n) head = p;
            ri_ringUnlink(v);
            ri_ringUnlink(n);
            RI_GeomVert::giveBack(v);
            RI_GeomVert::giveBack(n);
            size -= 2;
        } else {
            v = n;
            ++quiet;
            continue;
        }
        v = p;
        quiet = 0;
    }
    if (size > 2) return head;
    cutReleaseRing(v);
    return nullptr;
}

// A piece held to the rule for points a hair apart: neighbours that are one
// become one point (two crossings worked out from the two sides of a
// sliver, a chord between crossings a hair apart), and a spike out and
// back through one point goes. What is left with fewer than three points,
// or with every point on one line, encloses nothing and goes back to the
// pool (null).
RI_GeomVert* cutHold(RI_GeomVert* piece, double near) {
    // One lap tells whether there is anything to take out: a piece of a
    // large ring is seldom touched, and each lap over it costs a walk
    // through memory.
    bool clean = true;
    const RI_GeomVert* v = piece;
    do {
        const RI_GeomVert* n = v->next;
        clean = !ri_samePoint(v->x, v->y, n->x, n->y, near) && !ri_samePoint(v->prev->x, v->prev->y, n->x, n->y, near);
        v = n;
    } while (clean && v != piece);
    if (!clean) {
        piece = cutDedupe(piece, near);
        if (!piece) return nullptr;
        piece = cutDropSpikes(piece, near);
        if (!piece) return nullptr;
    }
    // Two points a and b that are not one; the piece is flat when every
    // other point lies on the line through them, exactly.
    const RI_GeomVert* a = piece;
    const RI_GeomVert* b = piece->next;
    bool flat = true;
    for (const RI_GeomVert* v = b->next; flat && v != a; v = v->next)
        flat = ri_orientSign(a->x, a->y, b->x, b->y, v->x, v->y) == 0;
    if (flat) {
        cutReleaseRing(piece);
        return nullptr;
    }
    return piece;
}

// Whether the line runs furthest in x (else in y): places along it, and
// their exact order, are taken in that coordinate.
bool cutByX(double px, double py, double ex, double ey) { return std::abs(ex - px) >= std::abs(ey - py); }

// The place along the line (0 at its first point, 1 at its second) of a
// point on it or a hair beside it, by the coordinate in which the line runs
// furthest: one difference and one quotient, so that it is as good as the
// point itself however close the line's two points lie against the ring.
double linePlace(double x, double y, double px, double py, double ex, double ey) {
    return cutByX(px, py, ex, ey) ? (x - px) / (ex - px) : (y - py) / (ey - py);
}

// The place along the line of a vertex on it (or a hair beside it), and
// whether it lies beyond a bounded end of the cut (`beyond`), decided
// exactly: its place has the sign of its change from the line's first
// point, and lies past 1 where its change from the second point goes on
// the line's way, in the coordinate the line runs furthest in.
double cutVertexPlace(const RI_CutVert* v, double px, double py, double ex, double ey, double lo, double hi,
                      bool& beyond) {
    const bool byX = cutByX(px, py, ex, ey);
    const double from = byX ? (v->posx - px) * (ex - px) : (v->posy - py) * (ey - py);
    const double to = byX ? (v->posx - ex) * (ex - px) : (v->posy - ey) * (ey - py);
    double t = linePlace(v->posx, v->posy, px, py, ex, ey);
    // The quotient keeps the sign of `from`, and is 1 at most where `to` is
    // not positive; past the line's second point it may round to 1.
    if (to > 0) t = std::max(t, std::nextafter(1.0, 2.0));
    beyond = (lo == 0 && from < 0) || (hi == 1 && to > 0);
    return t;
}

// a + (b - a) * s for s in [0, 1], finite for finite ends: where b - a
// overflows (ends near the largest doubles, on either side of 0) it is
// taken in halves, which scale exactly.
double cutBetween(double a, double b, double s) {
    const double d = b - a;
    if (std::isfinite(d)) return a + d * s;
    return 2 * (a * 0.5 + (b * 0.5 - a * 0.5) * s);
}

// Whether every part of an expansion is a finite number: products of
// coordinates near the largest doubles overflow.
bool cutFinite(const orient_detail::Expansion& e) {
    for (int i = 0; i < e.n; ++i)
        if (!std::isfinite(e.t[i])) return false;
    return true;
}

// Where a crossing lies along the coordinate the line runs furthest in
// (x when byX), exactly, as num / den: at a vertex, that coordinate over 1;
// on an edge from a to b whose ends lie on either side of the line (sides
// va and vb), (va * b - vb * a) / (va - vb). False where a part overflows.
bool cutExactPlace(const RI_CutInt& c, double px, double py, double ex, double ey, bool byX,
                   orient_detail::Expansion& num, orient_detail::Expansion& den) {
    const double a = byX ? c.ax : c.ay;
    const double b = byX ? c.bx : c.by;
    if (c.ax == c.bx && c.ay == c.by) {
        num.n = a != 0 ? 1 : 0;
        num.t[0] = a;
        den.n = 1;
        den.t[0] = 1;
        return true;
    }
    orient_detail::Expansion va;
    orient_detail::Expansion vb;
    orient_detail::Expansion left;
    orient_detail::Expansion right;
    orient_detail::exactOrient(px, py, ex, ey, c.ax, c.ay, va);
    orient_detail::exactOrient(px, py, ex, ey, c.bx, c.by, vb);
    if (!cutFinite(va) || !cutFinite(vb)) return false;
    orient_detail::expScale(va, b, left);
    orient_detail::expScale(vb, a, right);
    if (!cutFinite(left) || !cutFinite(right)) return false;
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, num);
    orient_detail::expNegate(vb);
    orient_detail::expSum(va, vb, den);
    return cutFinite(num) && cutFinite(den);
}

// The sign of p's place less q's along the coordinate the line runs
// furthest in, exactly; 0 where they are one, or where the products that
// tell overflow (coordinates near the largest doubles).
int cutExactOrder(const RI_CutInt& p, const RI_CutInt& q, double px, double py, double ex, double ey, bool byX) {
    orient_detail::Expansion pn;
    orient_detail::Expansion pd;
    orient_detail::Expansion qn;
    orient_detail::Expansion qd;
    if (!cutExactPlace(p, px, py, ex, ey, byX, pn, pd) || !cutExactPlace(q, px, py, ex, ey, byX, qn, qd)) return 0;
    // Each product's size is about that of its largest parts; a margin
    // below the largest double keeps every part and sum of it finite.
    auto fits = [](const orient_detail::Expansion& e, const orient_detail::Expansion& f) {
        return e.n == 0 || f.n == 0 || std::fabs(e.t[e.n - 1]) * std::fabs(f.t[f.n - 1]) < 0x1p1000;
    };
    if (!fits(pn, qd) || !fits(qn, pd)) return 0;
    orient_detail::Expansion left;
    orient_detail::Expansion right;
    orient_detail::Expansion difference;
    orient_detail::expProduct(pn, qd, left);
    orient_detail::expProduct(qn, pd, right);
    orient_detail::expNegate(right);
    orient_detail::expSum(left, right, difference);
    return orient_detail::expSign(difference) * orient_detail::expSign(pd) * orient_detail::expSign(qd);
}

// Whether every vertex of the ring as given lies on the line exactly.
bool cutLiesOnLine(const RI_GeomVert* P, double px, double py, double ex, double ey) {
    const RI_GeomVert* u = P;
    do {
        if (ri_orientSign(px, py, ex, ey, u->x, u->y) != 0) return false;
        u = u->next;
    } while (u != P);
    return true;
}

// Whether the work ring is simple (RI_Simple's exact test), on a copy of
// its points; with `crossings`, with the point of every crossing that is
// cut inside an edge put in on its edge, as the pieces hold it.
bool cutWorkIsSimple(const RI_CutVert* ret, bool crossings) {
    RI_GeomVert* last = nullptr;
    const RI_CutVert* u = ret;
    do {
        last = ri_ringAppend(last, RI_GeomVert::get(u->posx, u->posy));
        const RI_CutInt* c = u->cross;
        if (crossings && c && c->cut && !c->vertex) last = ri_ringAppend(last, RI_GeomVert::get(c->x, c->y));
        u = u->next;
    } while (u != ret);
    const bool simple = RI_Simple::isSimpleRing(last);
    cutReleaseRing(last);
    return simple;
}

// What cutNearACrossing finds: no point within the rule of an edge near a
// crossing, such a point, or too many points to look at.
enum class Beside { nothing, point, unknown };

// Whether a point of the work ring (a vertex, or the point of a crossing cut
// inside an edge) lies within the rule for points a hair apart of an edge
// that holds such a crossing, or the point of such a crossing within the
// rule of any edge, other than at that edge's own ends or crossing: only
// there can the rounding of a crossing's point (a few units in the last
// place, far below the rule) carry the piece's edge from it across a point,
// or the point itself across an edge, or the rule's merging of two such
// points carry an edge across a point. A crossing's point lies on the line,
// and an edge whose ends both lie off the line by more than the rule, on
// one side, stays that far from it: only an edge that changes side or ends
// on the line can pass near such a point. With few crossings every edge
// looks at every point it may meet; with more, an edge looks along x or
// along y, whichever it spans less of, at the points sorted that way. Past
// a budget of points looked at (many edges that each span much of the ring
// both ways) it answers that it does not know.
Beside cutNearACrossing(const RI_CutVert* ret, double near) {
    struct Point {
        double x, y;
        // The vertex, or the start of the edge whose crossing it is.
        const RI_CutVert* vertex;
        const RI_CutVert* crossing;
    };
    // A point's coordinate along one axis and its index, sorted by the
    // first: the search reads along one array.
    struct Keyed {
        double key;
        uint32_t index;
        bool operator<(const Keyed& other) const noexcept { return key < other.key; }
    };
    // Points sorted along each axis.
    struct Sorted {
        std::vector<Keyed> byX;
        std::vector<Keyed> byY;
    };
    // Scratch refilled by every call; it keeps its room.
    static std::vector<Point> points;
    static std::vector<const RI_CutVert*> edges;
    static Sorted all;
    static Sorted crossings;
    points.clear();
    edges.clear();
    const RI_CutVert* u = ret;
    do {
        points.push_back({u->posx, u->posy, u, nullptr});
        const RI_CutInt* c = u->cross;
        if (c && c->cut && !c->vertex) {
            points.push_back({c->x, c->y, nullptr, u});
            edges.push_back(u);
        }
        u = u->next;
    } while (u != ret);
    auto passes = [near](const RI_CutVert* a, const Point& p) {
        const RI_CutVert* b = a->next;
        return p.vertex != a && p.vertex != b && p.crossing != a &&
               ri_passesNear(a->posx, a->posy, b->posx, b->posy, p.x, p.y, near);
    };
    // The edges, other than those of `edges` (which look at every point),
    // that may pass near a crossing's point.
    static std::vector<const RI_CutVert*> nearTheLine;
    nearTheLine.clear();
    u = ret;
    do {
        const RI_CutInt* c = u->cross;
        const bool inEdges = c && c->cut && !c->vertex;
        if (!inEdges && (c || u->value == 0 || u->next->value == 0)) nearTheLine.push_back(u);
        u = u->next;
    } while (u != ret);
    if (edges.size() <= RI_Cutter::fewCrossedEdges) {
        for (const RI_CutVert* a : edges)
            for (const Point& p : points)
                if (passes(a, p)) return Beside::point;
        for (const RI_CutVert* a : nearTheLine)
            for (const Point& p : points)
                if (p.crossing && passes(a, p)) return Beside::point;
        return Beside::nothing;
    }
    auto sort = [](Sorted& sorted, bool crossingsOnly) {
        sorted.byX.clear();
        sorted.byY.clear();
        for (uint32_t k = 0; k < static_cast<uint32_t>(points.size()); ++k) {
            if (crossingsOnly && !points[k].crossing) continue;
            sorted.byX.push_back({points[k].x, k});
            sorted.byY.push_back({points[k].y, k});
        }
        std::sort(sorted.byX.begin(), sorted.byX.end());
        std::sort(sorted.byY.begin(), sorted.byY.end());
    };
    sort(all, false);
    if (!nearTheLine.empty()) sort(crossings, true);
    // The points looked at, on average per point, before the exact test
    // is the quicker way.
    constexpr std::size_t kLooksPerPoint = 32;
    std::size_t budget = kLooksPerPoint * points.size();
    // Whether the edge from a passes within the rule of a point of `sorted`,
    // or the budget is spent.
    auto meets = [&](const RI_CutVert* a, const Sorted& sorted) {
        const RI_CutVert* b = a->next;
        const bool alongX = std::fabs(b->posx - a->posx) <= std::fabs(b->posy - a->posy);
        const std::vector<Keyed>& order = alongX ? sorted.byX : sorted.byY;
        const double lo = (alongX ? std::min(a->posx, b->posx) : std::min(a->posy, b->posy)) - near;
        const double hi = (alongX ? std::max(a->posx, b->posx) : std::max(a->posy, b->posy)) + near;
        for (auto k = std::lower_bound(order.begin(), order.end(), Keyed{lo, 0}); k != order.end() && k->key <= hi;
             ++k) {
            if (budget-- == 0) return Beside::unknown;
            if (passes(a, points[k->index])) return Beside::point;
        }
        return Beside::nothing;
    };
    for (const RI_CutVert* a : edges)
        if (const Beside found = meets(a, all); found != Beside::nothing) return found;
    for (const RI_CutVert* a : nearTheLine)
        if (const Beside found = meets(a, crossings); found != Beside::nothing) return found;
    return Beside::nothing;
}

// Whether a point lies within the rule of an edge near a crossing that is
// cut (cutNearACrossing): the rule folds the ring there, and the pieces of
// the walk may cross themselves. Where too many points lie near enough to
// look at, the exact test of the ring with the crossings' points put in
// (cutWorkIsSimple), n log n, decides.
bool cutFoldsBeside(const RI_CutVert* ret, double near) {
    switch (cutNearACrossing(ret, near)) {
        case Beside::nothing:
            return false;
        case Beside::point:
            return true;
        case Beside::unknown:
            break;
    }
    return !cutWorkIsSimple(ret, true);
}

}  // namespace

RI_CutVert* RI_Cutter::find(RI_CutVert* x) noexcept {
    RI_CutVert* root = x;
    while (root->parent != root) root = root->parent;
    while (x != root) {
        RI_CutVert* up = x->parent;
        x->parent = root;
        x = up;
    }
    return root;
}

void RI_Cutter::unite(RI_CutVert* x, RI_CutVert* y) noexcept {
    RI_CutVert* rx = find(x);
    RI_CutVert* ry = find(y);
    if (rx == ry) return;
    if (rx->rank < ry->rank) {
        rx->parent = ry;
    } else {
        ry->parent = rx;
        if (rx->rank == ry->rank) ++rx->rank;
    }
}

void RI_Cutter::emitWhole(const RI_CutVert* ret, double near, bool hold, util::RIList_RI_GeomVert& rets,
                          util::RINode_RI_GeomVert*& tail) {
    // The work ring is the input cleaned already; fewer than three points
    // enclose nothing.
    if (ret->next == ret->prev) return;
    RI_GeomVert* last = nullptr;
    const RI_CutVert* u = ret->next;
    do {
        last = ri_ringAppend(last, RI_GeomVert::get(u->posx, u->posy));
        u = u->next;
    } while (u != ret->next);
    RI_GeomVert* piece = hold ? cutHold(last->next, near) : last->next;
    if (piece) tail = rets.insert(tail, piece);
}

RI_CutVert* RI_Cutter::sideRing(const RI_GeomVert* P, double near, const Line& line, RingSides& sides) {
    // The work ring lies along one array, in ring order, so that each pass
    // over it walks memory forwards wherever earlier work left the pools.
    const std::size_t size = ri_ringLength(P);
    if (size > workRoom) {
        work = std::make_unique<RI_CutVert[]>(size);
        workRoom = size;
    }
    // The input ring, each run of points that are one (consecutive, the
    // ring closing on itself included) kept as its first point.
    std::size_t kept = 0;
    const RI_GeomVert* u = P;
    do {
        if (kept == 0 || !ri_samePoint(u->x, u->y, work[kept - 1].posx, work[kept - 1].posy, near)) {
            RI_CutVert& w = work[kept++];
            w.vert = const_cast<RI_GeomVert*>(u);
            w.posx = u->x;
            w.posy = u->y;
        } else {
            sides.merged = true;
        }
        u = u->next;
    } while (u != P);
    while (kept > 1 && ri_samePoint(work[kept - 1].posx, work[kept - 1].posy, work[0].posx, work[0].posy, near)) {
        --kept;
        sides.merged = true;
    }
    for (std::size_t k = 0; k < kept; ++k) {
        work[k].prev = &work[k == 0 ? kept - 1 : k - 1];
        work[k].next = &work[k + 1 == kept ? 0 : k + 1];
    }
    RI_CutVert* ret = &work[kept - 1];
    // The line passes through a vertex by the rule for points a hair apart
    // where it meets the box of half-side `near` about it: where the vertex
    // lies off it by at most near (|nx| + |ny|) in the units of the side
    // test (as ri_passesNear takes it). Elsewhere the side is exact. So a
    // crossing is worked out only on an edge whose ends both lie off the
    // line by more than the rule, never one with an end of its edge, and the
    // rounding of its point (a few units in the last place, far below the
    // rule) cannot carry it past a vertex that lies off the line.
    const double band = near * std::abs(line.ex - line.px) + near * std::abs(line.ey - line.py);
    RI_CutVert* w = ret;
    do {
        // Held close to the exact value: crossings are placed by it.
        const double value = ri_orientValue(line.px, line.py, line.ex, line.ey, w->posx, w->posy);
        w->value = std::fabs(value) <= band ? 0 : value;
        w->positive = w->value > 0;
        w->through = false;
        w->cross = nullptr;
        sides.anyZero = sides.anyZero || w->value == 0;
        sides.allZero = sides.allZero && w->value == 0;
        sides.finite = sides.finite && std::isfinite(value);
        w = w->next;
    } while (w != ret);
    return ret;
}

void RI_Cutter::releaseWork() {
    while (!ints->empty()) RI_CutInt::giveBack(ints->pop_unsafe().get());
}

void RI_Cutter::sideOnLineRuns(RI_CutVert* ret, const Line& line, bool ccw) {
    const double nx = line.ex - line.px;
    const double ny = line.ey - line.py;
    RI_CutVert* s = ret;
    while (s->value == 0) s = s->next;
    RI_CutVert* a = s;
    RI_CutVert* i = s->next;
    while (i != s) {
        if (i->value != 0) {
            a = i;
            i = i->next;
            continue;
        }
        RI_CutVert* g = i;
        while (g->next->value == 0) g = g->next;
        RI_CutVert* b = g->next;
        if (i == g) {
            // A lone vertex takes the side of its neighbour before it; when
            // both neighbours lie on one side and the ring turns there
            // against its winding (reflex), the polygon lies on both sides
            // of the line around it.
            i->positive = a->positive;
            if (a->positive == b->positive) {
                const int turn = ri_orientSign(a->posx, a->posy, i->posx, i->posy, b->posx, b->posy);
                i->through = turn != 0 && (turn > 0) != ccw;
            }
        } else {
            // Along each edge of the run the polygon lies to the left of the
            // edge for a counter-clockwise ring: to the left of the line
            // where the edge runs the line's way. A vertex of the run takes
            // the side of the edge from it, the run's last that of the edge
            // to it. Where the neighbours lie on one side and the polygon on
            // the other along the run (the flat floor of a notch), the line
            // leaves the polygon at one end of the run and enters it again
            // at the other; where the run turns back along the line (round
            // the tip of a slit), the line passes into the polygon at the
            // vertex it turns at.
            bool side = a->positive;
            for (RI_CutVert* x = i; x != g; x = x->next) {
                const RI_CutVert* h = x->next;
                const double along = (h->posx - x->posx) * nx + (h->posy - x->posy) * ny;
                if (along != 0) side = (along > 0) == ccw;
                x->positive = side;
            }
            g->positive = side;
        }
        if (b == s) break;
        a = b;
        i = b->next;
    }
}

int32_t RI_Cutter::findCrossings(RI_CutVert* ret, const Line& line, bool ccw) {
    const double px = line.px;
    const double py = line.py;
    const double ex = line.ex;
    const double ey = line.ey;
    int32_t index = 0;
    // The rank of i, the edge's start, round the work ring.
    int32_t rank = 0;
    // For a counter-clockwise ring the polygon lies to the left of every
    // edge, so going the line's way it begins where an edge crosses from the
    // line's left to its right; for a clockwise ring where one crosses back.
    // A crossing inside the edge from i lies at slot 2 rank + 1, one at its
    // start at 2 rank, one at its end at 2 rank + 2 (0 for the edge back to
    // ret): `slot` is set as the point is known.
    auto add = [&](RI_CutVert* owner, double t, bool beyond, bool fromPositive, double x, double y) {
        RI_CutInt* c = RI_CutInt::get(t, nullptr, nullptr, nullptr, nullptr, beyond);
        c->entering = fromPositive == ccw;
        c->onStart = false;
        c->cut = false;
        c->index = index++;
        c->slot = 2 * rank + 1;
        c->x = x;
        c->y = y;
        owner->cross = c;
        ints->add(c);
        return c;
    };
    RI_CutVert* i = ret;
    do {
        RI_CutVert* j = i->next;
        const int32_t atEnd = j == ret ? 0 : 2 * rank + 2;
        if (i->positive == j->positive) {
            if (j->through) {
                // The line leaves the polygon at the vertex and enters it
                // again: two crossings at one place, as if the vertex lay on
                // the other side, one on the edge to it and one on the edge
                // from it. Their order at that place is the pairing's.
                bool beyond;
                const double t = cutVertexPlace(j, px, py, ex, ey, line.lo, line.hi, beyond);
                RI_CutInt* to = add(i, t, beyond, i->positive, j->posx, j->posy)->on(j, j);
                to->vertex = true;
                to->slot = atEnd;
                RI_CutInt* from = add(j, t, beyond, !i->positive, j->posx, j->posy)->on(j, j);
                from->vertex = true;
                from->onStart = true;
                from->slot = atEnd;
            }
        } else if (i->value == 0 || j->value == 0) {
            // At the vertex on the line (the two ends of an edge that changes
            // side never both lie on it).
            RI_CutVert* v = j->value == 0 ? j : i;
            bool beyond;
            const double t = cutVertexPlace(v, px, py, ex, ey, line.lo, line.hi, beyond);
            RI_CutInt* c = add(i, t, beyond, i->positive, v->posx, v->posy)->on(v, v);
            c->vertex = true;
            c->onStart = v == i;
            c->slot = v == i ? 2 * rank : atEnd;
        } else {
            // Inside the edge: the point the sides of its ends give, a point
            // a hair off the line at worst.
            const double x0 = i->posx;
            const double y0 = i->posy;
            const double s = i->value / (i->value - j->value);
            const double X = cutBetween(x0, j->posx, s);
            const double Y = cutBetween(y0, j->posy, s);
            // Whether the crossing lies beyond an end of the line's two
            // points is decided by exact signs: it does where both lie on
            // one side of the edge's line (the sides o and oe of the two
            // points against the edge), on the side named below.
            const double o = ri_orient(x0, y0, j->posx, j->posy, px, py);
            const double oe = ri_orient(x0, y0, j->posx, j->posy, ex, ey);
            auto sign = [](double v) { return (v > 0) - (v < 0); };
            // o - oe = j's side - i's side, so its sign is j's.
            const int toward = sign(j->value);
            const bool before = sign(o) * toward < 0;
            const bool after = sign(oe) * toward > 0;
            // Its place is taken of the point, never as o / (o - oe): two
            // points a hair apart on a large ring make o and oe two large
            // values whose difference their rounding swamps.
            double t = linePlace(X, Y, px, py, ex, ey);
            if (before) t = std::min(t, -std::numeric_limits<double>::denorm_min());
            if (after) t = std::max(t, std::nextafter(1.0, 2.0));
            if (!before && !after) t = std::clamp(t, 0.0, 1.0);
            const bool beyond = (before && line.lo == 0) || (after && line.hi == 1);
            add(i, t, beyond, i->positive, X, Y)->on(i, j)->vertex = false;
        }
        i = j;
        ++rank;
    } while (i != ret);
    return rank;
}

bool RI_Cutter::pairCrossings(const Line& line) {
    if (!ints->head) return false;
    if (ints->head->next) {
        // A place is read off a crossing point (linePlace) that is good to
        // a few units in the last place of the largest coordinate about; two
        // places closer than many times that are put in order exactly. At
        // one place (the two crossings at a vertex the line passes through)
        // the line leaves the polygon before it enters it again.
        const double px = line.px;
        const double py = line.py;
        const double ex = line.ex;
        const double ey = line.ey;
        const bool byX = cutByX(px, py, ex, ey);
        const double along = byX ? ex - px : ey - py;
        double largest = std::max({std::abs(px), std::abs(py), std::abs(ex), std::abs(ey)});
        for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) {
            const RI_CutInt& c = *n->elt;
            largest = std::max({largest, std::abs(c.ax), std::abs(c.ay), std::abs(c.bx), std::abs(c.by)});
        }
        const double reach = largest / std::abs(along);
        const int way = along > 0 ? 1 : -1;
        auto before = [&](const RI_CutInt* p, const RI_CutInt* q) {
            if (std::abs(p->time - q->time) > 0x1p-45 * (reach + std::abs(p->time) + std::abs(q->time)))
                return p->time < q->time;
            const int order = cutExactOrder(*p, *q, px, py, ex, ey, byX) * way;
            if (order != 0) return order < 0;
            if (p->time != q->time) return p->time < q->time;
            if (p->entering != q->entering) return q->entering;
            return p->index < q->index;
        };
        ri_mergeSortList(*ints, [&](RI_CutInt* p, RI_CutInt* q) { return before(q, p); });
    }
    // Along the line the polygon begins at an entering crossing and ends at
    // the leaving one after it: the chord between them lies inside. For a
    // simple ring the two kinds take turns; where they do not (a ring that
    // meets itself), a crossing that finds no partner is not cut.
    bool any = false;
    RI_CutInt* open = nullptr;
    for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) {
        RI_CutInt* c = n->elt.get();
        if (c->entering) {
            open = c;
            continue;
        }
        if (!open) continue;
        // The cut runs along the chord only where the whole chord lies
        // within its range.
        if (!open->virtualint && !c->virtualint) {
            open->cut = true;
            c->cut = true;
            open->mate = c;
            c->mate = open;
            any = true;
        }
        open = nullptr;
    }
    return any;
}

bool RI_Cutter::cutsAFold(const Line& line, double near, int32_t count) {
    // Two crossings that are one by the rule lie on edges that pass within
    // it of each other there. With one vertex of the ring between them
    // (either way round), or none (the two at one vertex), the piece that
    // holds that vertex runs out to it and back through their point, a spike
    // that holding the piece to the rule takes out (cutDropSpikes). With
    // more, the ring folds onto itself there under the rule, and the pieces
    // would pass twice through one point.
    auto between = [](int32_t from, int32_t to) { return to > from ? (to - 1) / 2 - from / 2 : 0; };
    const int32_t slots = 2 * count;
    const bool byX = cutByX(line.px, line.py, line.ex, line.ey);
    for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) {
        const RI_CutInt& c = *n->elt;
        // Along the line the crossings lie in order: those one with c follow
        // it closely.
        for (util::RINode_RI_CutInt* m = n->next; m; m = m->next) {
            const RI_CutInt& d = *m->elt;
            if (std::fabs(byX ? d.x - c.x : d.y - c.y) > near) break;
            if (!(c.cut || d.cut) || !ri_samePoint(c.x, c.y, d.x, d.y, near)) continue;
            const int32_t lo = std::min(c.slot, d.slot);
            const int32_t hi = std::max(c.slot, d.slot);
            if (between(lo, hi) > 1 && between(hi, lo + slots) > 1) return true;
        }
    }
    return false;
}

void RI_Cutter::walkPieces(RI_CutVert* ret, int32_t count) {
    // The walk starts at a crossing that is cut, so that every piece begins
    // at one and ends at one.
    RI_CutVert* first = ret;
    while (!(first->cross && first->cross->cut)) first = first->next;
    // The pieces' vertices are taken at once, in address order, so that
    // they lie along memory in the order the walk makes them: one for each
    // vertex of the work ring, at most two more for each cut crossing (its
    // place closes one piece and begins the next), and two to spare.
    std::size_t cuts = 0;
    for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) cuts += n->elt->cut ? 1 : 0;
    RI_GeomVert::takeInOrder(static_cast<std::size_t>(count) + 2 * cuts + 2, fresh);
    std::size_t used = 0;
    auto vertexAt = [&used](double x, double y) {
        assert(used < fresh.size());
        return RI_GeomVert::place(fresh[used++], x, y);
    };
    RI_GeomVert* c = nullptr;
    RI_CutVert* path = nullptr;
    // A vertex at (x, y) after the current piece's last.
    auto append = [&c, &vertexAt](double x, double y) { return ri_ringPrepend(c, vertexAt(x, y)); };
    // A piece ends at the crossing on the edge from i: at the point inside
    // the edge, or at the vertex on the line (the edge's end, or its start,
    // which the piece holds already).
    auto close = [&](RI_CutInt* x) {
        x->end = x->vertex && x->onStart ? c->prev : append(x->x, x->y);
        x->path0 = path;
    };
    // The next piece begins at the same place, and goes on to the edge's
    // end unless it begins there.
    auto begin = [&](RI_CutInt* x, const RI_CutVert* j) {
        c = ri_ringAppend<RI_GeomVert>(nullptr, vertexAt(x->x, x->y));
        path = RI_CutVert::path(c);
        paths->add(path);
        x->start = c;
        x->path1 = path;
        if (!x->vertex || x->onStart) append(j->posx, j->posy);
    };
    begin(first->cross, first->next);
    for (RI_CutVert* i = first->next; i != first; i = i->next) {
        RI_CutVert* j = i->next;
        RI_CutInt* x = i->cross;
        if (x && x->cut) {
            close(x);
            begin(x, j);
        } else {
            append(j->posx, j->posy);
        }
    }
    close(first->cross);
    // Those left over go back, the lowest on top.
    while (fresh.size() > used) {
        RI_GeomVert::giveBack(fresh.back());
        fresh.pop_back();
    }
    fresh.clear();
    // Each chord: the piece that ends at its first crossing goes on along
    // it to the piece that begins at its second, and the piece that ends at
    // the second comes back along it to the one that begins at the first.
    for (util::RINode_RI_CutInt* n = ints->head; n; n = n->next) {
        RI_CutInt* a = n->elt.get();
        if (!a->cut || !a->entering) continue;
        RI_CutInt* b = a->mate;
        cutLink(a->end, b->start);
        cutLink(b->end, a->start);
        unite(a->path0, b->path1);
        unite(a->path1, b->path0);
    }
}

void RI_Cutter::emitPieces(double near, util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    // Every piece ends at a crossing that is cut and goes on to the piece
    // that begins at its chord's other end, so each set of joined pieces is
    // one ring.
    for (util::RINode_RI_CutVert* n = paths->head; n; n = n->next) {
        RI_CutVert* r = find(n->elt.get());
        if (r->used) continue;
        r->used = true;
        RI_GeomVert* piece = cutHold(r->vert, near);
        if (piece) tail = rets.insert(tail, piece);
    }
}

void RI_Cutter::run(const RI_GeomVert* P, double px, double py, double ex, double ey, bool bstart, bool bend,
                    util::RIList_RI_GeomVert& rets) {
    if (!ints) ints = core::make<util::RIList_RI_CutInt>();
    if (!paths) paths = core::make<util::RIList_RI_CutVert>();
    util::RINode_RI_GeomVert* tail = rets.head;
    while (tail && tail->next) tail = tail->next;
    const double inf = std::numeric_limits<double>::infinity();
    const Line line{px, py, ex, ey, bstart ? 0.0 : -inf, bend ? 1.0 : inf};
    // The one rule for points a hair apart, taken of the ring as given and
    // held to everything the cut makes of it; a ring with a coordinate that
    // is not finite has none but exact equality.
    double near = ri_ringNear(P);
    if (!std::isfinite(near)) near = 0;
    cutRing(P, near, line, true, rets, tail);
}

void RI_Cutter::cutSimplePieces(const RI_GeomVert* P, double near, const Line& line, bool ccw,
                                util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    // As the decompositions do where the rule folds a simple ring, the cut
    // takes the simple rings that bound what it encloses under the rule, one
    // by one: their points are never one with each other, nor with an edge
    // but its own.
    static core::Ref<util::RIList_RI_GeomVert> settled;
    if (!settled) settled = core::make<util::RIList_RI_GeomVert>();
    RI_Simple::decompose(P, settled.get());
    while (!settled->empty()) {
        RI_GeomVert* ring = settled->pop_unsafe().get();
        if (!ccw) ri_ringReverse(ring);
        cutRing(ring, near, line, false, rets, tail);
        cutReleaseRing(ring);
    }
}

void RI_Cutter::cutRing(const RI_GeomVert* P, double near, const Line& line, bool settle,
                        util::RIList_RI_GeomVert& rets, util::RINode_RI_GeomVert*& tail) {
    RingSides sides;
    RI_CutVert* ret = sideRing(P, near, line, sides);
    if (!sides.finite || ret->next == ret->prev) {
        emitWhole(ret, near, false, rets, tail);
        releaseWork();
        return;
    }
    // The way the ring winds, told exactly of the ring as given: merging
    // points a hair apart may leave the work ring's lowest vertex reflex.
    const bool ccw = ri_ringCounterClockwise(P);
    if (settle && sides.merged && !cutWorkIsSimple(ret, false) && RI_Simple::isSimple(P)) {
        // Merging points a hair apart folded a simple ring (a vertex a hair
        // beside an edge carried across it).
        releaseWork();
        cutSimplePieces(P, near, line, ccw, rets, tail);
        return;
    }
    if (sides.allZero) {
        // A ring that lies on the line as given comes back as it is; one
        // that the rule lays on it is thinner than the rule, and held to it,
        // encloses nothing.
        emitWhole(ret, near, !cutLiesOnLine(P, line.px, line.py, line.ex, line.ey), rets, tail);
        releaseWork();
        return;
    }
    if (sides.anyZero) sideOnLineRuns(ret, line, ccw);
    const int32_t count = findCrossings(ret, line, ccw);
    const bool any = pairCrossings(line);
    if (any && settle && (cutsAFold(line, near, count) || cutFoldsBeside(ret, near)) && RI_Simple::isSimple(P)) {
        // The line crosses a part of a simple ring that the rule folds onto
        // itself: a slit or a gap thinner than the rule between edges that
        // share no vertex, where its crossings are one point, which the
        // pieces would pass twice; or an edge with a vertex beside it closer
        // than the rounding of the crossing's point (a few units in the last
        // place), which the piece's edge from that point may pass on the
        // wrong side, or a crossing's point that close beside another edge,
        // which the rounding may carry across it; or a point within the
        // rule of a crossed edge, which merging that edge's crossing with
        // another may carry the piece's edge across.
        releaseWork();
        cutSimplePieces(P, near, line, ccw, rets, tail);
        return;
    }
    if (any) {
        walkPieces(ret, count);
        emitPieces(near, rets, tail);
        while (!paths->empty()) RI_CutVert::giveBack(paths->pop_unsafe().get());
    } else {
        emitWhole(ret, near, true, rets, tail);
    }
    releaseWork();
}

}  // namespace rigid_impl::geom
