#include "rigid_impl/geom/RI_Simple.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"

namespace rigid_impl::geom {

using util::RI_Set_RI_SimpleSeg;
using util::RI_Set_RI_SimpleVert;

namespace {

// Removes one node holding o from a set: by the descent when it finds it,
// else by a walk (a set holding distinct points at one position may hide o
// from the descent). Does nothing when o is not there.
template <class Set, class E>
void simpleEraseOne(Set* set, E* o) {
    auto* n = set->find(o);
    if (!n && !set->empty()) {
        n = set->parent;
        while (n->prev) n = n->prev;
        while (n && n->data.get() != o) n = set->successor_node(n);
    }
    if (n) set->remove_node(n);
}

// The edge between two points with its start and end events, ordered by
// the events (whose types, on one position, are what recycled events carry).
RI_SimpleSeg* simpleJoin(RI_SimpleVert* u, RI_SimpleVert* v, RI_SimpleEvent*& e1, RI_SimpleEvent*& e2) {
    e1 = RI_SimpleEvent::get(u);
    e2 = RI_SimpleEvent::get(v);
    RI_SimpleSeg* s;
    if (RI_SimpleEvent::less_xy(e1, e2)) {
        e1->type = 1;
        e2->type = 2;
        s = RI_SimpleSeg::get(u, v);
    } else {
        e1->type = 2;
        e2->type = 1;
        s = RI_SimpleSeg::get(v, u);
    }
    e1->segment = s;
    e2->segment = s;
    return s;
}

}  // namespace

void RI_Simple::makeSweep() {
    if (sweep) return;
    sweep = core::make<RI_SimpleSweep>();
}

namespace {

// Whether no two edges of the ring share a point but neighbours their
// vertex, by testing every two edges whose boxes meet, taken in the order of
// their left ends; neighbours must not run along each other from their
// shared vertex. It decides rings where the sweep's order of edges is in
// doubt (a vertex on a vertical edge).
bool simpleNoTouch(const RI_GeomVert* poly) {
    struct Edge {
        const RI_GeomVert* a;
        const RI_GeomVert* b;
        double minx, maxx, miny, maxy;
    };
    static std::vector<Edge> edges;
    edges.clear();
    const RI_GeomVert* v = poly;
    do {
        const RI_GeomVert* w = v->next;
        edges.push_back({v, w, std::min(v->x, w->x), std::max(v->x, w->x), std::min(v->y, w->y), std::max(v->y, w->y)});
        v = w;
    } while (v != poly);
    auto turn = [](const RI_GeomVert* p, const RI_GeomVert* q, const RI_GeomVert* r) {
        return ri_orient(p->x, p->y, q->x, q->y, r->x, r->y);
    };
    auto on = [&turn](const Edge& e, const RI_GeomVert* p) {
        return turn(e.a, e.b, p) == 0 && e.minx <= p->x && p->x <= e.maxx && e.miny <= p->y && p->y <= e.maxy;
    };
    for (const Edge& e : edges)
        if (e.a->x == e.b->x && e.a->y == e.b->y) return false;
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.minx < q.minx; });
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        for (std::size_t m = k + 1; m < edges.size() && edges[m].minx <= e.maxx; ++m) {
            const Edge& f = edges[m];
            if (f.maxy < e.miny || e.maxy < f.miny) continue;
            const bool after = e.b == f.a;
            const bool before = f.b == e.a;
            if (after || before) {
                // Neighbours (both ways round in a ring of two edges).
                const RI_GeomVert* far = after ? f.b : f.a;
                if (on(e, far) || on(f, after ? e.a : e.b)) return false;
                continue;
            }
            const double d1 = turn(e.a, e.b, f.a);
            const double d2 = turn(e.a, e.b, f.b);
            const double d3 = turn(f.a, f.b, e.a);
            const double d4 = turn(f.a, f.b, e.b);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return false;
            if (on(e, f.a) || on(e, f.b) || on(f, e.a) || on(f, e.b)) return false;
        }
    }
    return true;
}

}  // namespace

bool RI_Simple::isSimple(const RI_GeomVert* poly) {
    makeSweep();
    if (!list_vertices) list_vertices = core::make<util::RIList_RI_SimpleVert>();
    if (!list_queue) list_queue = core::make<util::RIList_RI_SimpleEvent>();
    const RI_GeomVert* g = poly;
    do {
        list_vertices->add(RI_SimpleVert::get(g->x, g->y));
        g = g->next;
    } while (g != poly);
    auto join = [](RI_SimpleVert* u, RI_SimpleVert* v) {
        RI_SimpleEvent* e1;
        RI_SimpleEvent* e2;
        (void)simpleJoin(u, v, e1, e2);
        list_queue->add(e1);
        list_queue->add(e2);
    };
    util::RINode_RI_SimpleVert* n = list_vertices->head;
    for (; n->next; n = n->next) join(n->elt.get(), n->next->elt.get());
    join(n->elt.get(), list_vertices->head->elt.get());
    ri_mergeSortList(*list_queue, [](RI_SimpleEvent* p, RI_SimpleEvent* q) { return !RI_SimpleEvent::less_xy(p, q); });

    bool simple = true;
    while (!list_queue->empty()) {
        RI_SimpleEvent* e = list_queue->pop_unsafe().get();
        sweep->sweepx = e->vertex->x;
        RI_SimpleSeg* s = e->segment;
        if (e->type == 1) {
            sweep->add(s);
            if (sweep->intersect(s, s->next) || sweep->intersect(s, s->prev)) simple = false;
        } else if (e->type == 2) {
            if (sweep->intersect(s->prev, s->next)) {
                simple = false;
            } else {
                sweep->remove(s);
                RI_SimpleSeg::giveBack(s);
            }
        }
        // On a stop the edge that this end event would have let go goes now.
        if (!simple && e->type == 2) RI_SimpleSeg::giveBack(s);
        RI_SimpleEvent::giveBack(e);
        if (!simple) break;
    }
    while (!list_queue->empty()) {
        RI_SimpleEvent* e = list_queue->pop_unsafe().get();
        if (e->type == 2) RI_SimpleSeg::giveBack(e->segment);
        RI_SimpleEvent::giveBack(e);
    }
    sweep->clear();
    while (!list_vertices->empty()) RI_SimpleVert::giveBack(list_vertices->pop_unsafe().get());
    return simple && simpleNoTouch(poly);
}

namespace {

// The orientation of r against the line p-q: positive to the left, with
// the sign that the simplicity test finds, whichever way round it looks.
double simpleOrient(const RI_SimpleVert* p, const RI_SimpleVert* q, const RI_SimpleVert* r) {
    return ri_orient(p->x, p->y, q->x, q->y, r->x, r->y);
}

// The same, worked out in full even where the plain product has the sign
// right: close to the exact value, where the plain product may be off by a
// rounding of the coordinates' size.
double simpleExactOrient(const RI_SimpleVert* p, const RI_SimpleVert* q, const RI_SimpleVert* r) {
    return orient_detail::exactOrient(p->x, p->y, q->x, q->y, r->x, r->y);
}

// An edge of the ring between two points, and its box.
struct SimpleEdge {
    RI_SimpleVert* a;
    RI_SimpleVert* b;
    double minx, maxx, miny, maxy;
};

// The work that cuts may still take in the running decomposition, in edge
// tests: a ring folded into many holes must not hold the caller for long.
int64_t simpleCutBudget = 0;
// Set when a hole of the running decomposition found no cut to the ring
// around it: the hole is given as traced (turned round, or with the ring
// it touches).
bool simpleCutMissed = false;

// The edges of the ring being decomposed.
std::vector<SimpleEdge>& simpleEdges() {
    static std::vector<SimpleEdge> edges;
    return edges;
}

// A point on an edge: the edge's index and the point's place along it.
struct SimpleOnEdge {
    std::size_t edge;
    double t;
    RI_SimpleVert* p;
    // 0 for the edge's start, 2 for its end, 1 for a point between.
    int end = 1;
};

// The points on the edges of the ring being decomposed.
std::vector<SimpleOnEdge>& simpleOnEdges() {
    static std::vector<SimpleOnEdge> on;
    return on;
}

// The pieces of the outline, each both ways, as (point, neighbour) sorted by
// point.
std::vector<std::pair<RI_SimpleVert*, RI_SimpleVert*>>& simpleOutline() {
    static std::vector<std::pair<RI_SimpleVert*, RI_SimpleVert*>> outline;
    return outline;
}

// Whether the points just below p (a hair right of straight down) lie
// inside the outline: the number of outline pieces that pass under p,
// counted on the half-open x range of each piece. The pieces are what the
// trace walks; the ring's own edges would not do, since a crossing point
// rounds off its edges and the pieces from it lean a hair off them, so
// that near p the two may put a point on different sides. The pieces at p
// do not pass under it.
bool simpleOddBelow(const RI_SimpleVert* p) {
    bool odd = false;
    for (const auto& [a, b] : simpleOutline()) {
        // Each piece is listed both ways round: count it once.
        if (!std::less<const RI_SimpleVert*>()(a, b)) continue;
        const RI_SimpleVert* l = a->x < b->x ? a : b;
        const RI_SimpleVert* r = l == a ? b : a;
        if (l->x <= p->x && p->x < r->x && simpleOrient(l, r, p) > 0) odd = !odd;
    }
    return odd;
}

// Where p lies along the edge a-b: 0 at a, 1 at b.
double simpleAlong(const SimpleEdge& e, const RI_SimpleVert* p) {
    const double dx = e.b->x - e.a->x;
    const double dy = e.b->y - e.a->y;
    return ((p->x - e.a->x) * dx + (p->y - e.a->y) * dy) / (dx * dx + dy * dy);
}

bool simpleWithin(const SimpleEdge& e, const RI_SimpleVert* p) {
    return e.minx <= p->x && p->x <= e.maxx && e.miny <= p->y && p->y <= e.maxy;
}

}  // namespace

RI_SimpleVert* RI_Simple::pointAt(double x, double y, bool& fresh) {
    RI_SimpleVert* p = RI_SimpleVert::get(x, y);
    fresh = false;
    if (RI_Set_RI_SimpleVert* same = vertices->find_weak(p)) {
        RI_SimpleVert::giveBack(p);
        return same->data.get();
    }
    p->node = vertices->insert(p);
    fresh = true;
    return p;
}

void RI_Simple::ringEdges(const RI_GeomVert* poly) {
    static std::vector<RI_SimpleVert*> ring;
    std::vector<SimpleEdge>& edges = simpleEdges();
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    ring.clear();
    edges.clear();
    on.clear();
    const RI_GeomVert* g = poly;
    do {
        bool fresh;
        RI_SimpleVert* p = pointAt(g->x, g->y, fresh);
        if (ring.empty() || ring.back() != p) ring.push_back(p);
        g = g->next;
    } while (g != poly);
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    if (ring.size() > 1) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            RI_SimpleVert* a = ring[i];
            RI_SimpleVert* b = ring[(i + 1) % ring.size()];
            edges.push_back(
                {a, b, std::min(a->x, b->x), std::max(a->x, b->x), std::min(a->y, b->y), std::max(a->y, b->y)});
            on.push_back({i, 0, a, 0});
            on.push_back({i, 1, b, 2});
        }
    }
}

void RI_Simple::cutAtCrossings() {
    const std::vector<SimpleEdge>& edges = simpleEdges();
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    static std::vector<std::size_t> order;
    order.clear();
    for (std::size_t i = 0; i < edges.size(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&edges](std::size_t p, std::size_t q) { return edges[p].minx < edges[q].minx; });
    // Each point that lies inside another edge, found by testing the pairs of
    // edges whose boxes meet.
    auto touch = [&edges, &on](std::size_t i, RI_SimpleVert* p) {
        const SimpleEdge& e = edges[i];
        // On the line and within the box: strictly between the ends, though
        // its place along the edge may round onto one.
        if (p == e.a || p == e.b || !simpleWithin(e, p) || simpleOrient(e.a, e.b, p) != 0) return;
        on.push_back({i, simpleAlong(e, p), p});
        p->forced = true;
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const SimpleEdge& e = edges[i];
        for (std::size_t m = k + 1; m < order.size() && edges[order[m]].minx <= e.maxx; ++m) {
            const std::size_t j = order[m];
            const SimpleEdge& f = edges[j];
            if (f.maxy < e.miny || e.maxy < f.miny) continue;
            const double d1 = simpleOrient(e.a, e.b, f.a);
            const double d2 = simpleOrient(e.a, e.b, f.b);
            const double d3 = simpleOrient(f.a, f.b, e.a);
            const double d4 = simpleOrient(f.a, f.b, e.b);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
                // A crossing inside both edges. Its places along them come
                // from the sides worked out in full: the plain products
                // round by the size of the coordinates, which for edges a
                // hair from parallel is most of what they add up to, and
                // would move the crossing along the edges by far more than
                // a rounding (two such crossings a hair apart would then
                // neither merge nor keep their order).
                const double e1 = simpleExactOrient(e.a, e.b, f.a);
                const double e2 = simpleExactOrient(e.a, e.b, f.b);
                const double e3 = simpleExactOrient(f.a, f.b, e.a);
                const double e4 = simpleExactOrient(f.a, f.b, e.b);
                const double t = e3 / (e3 - e4);
                const double u = e1 / (e1 - e2);
                bool fresh = false;
                RI_SimpleVert* x = pointAt(e.a->x + (e.b->x - e.a->x) * t, e.a->y + (e.b->y - e.a->y) * t, fresh);
                if (fresh) {
                    x->made = true;
                    list_vertices->add(x);
                }
                // A crossing that rounds onto an end of one edge lies on the
                // other only.
                const bool endOfE = x == e.a || x == e.b;
                const bool endOfF = x == f.a || x == f.b;
                if (!endOfE || !endOfF) x->forced = true;
                if (!endOfE) on.push_back({i, t, x});
                if (!endOfF) on.push_back({j, u, x});
                continue;
            }
            touch(i, f.a);
            touch(i, f.b);
            touch(j, e.a);
            touch(j, e.b);
        }
    }
}

namespace {

// Where three edges or more meet, each pair's crossing rounds on its own:
// a crossing point that lies within rounding of another point becomes
// that point (an input vertex before a crossing point). A crossing rounds
// by the size of the coordinates of the edges it is worked out from, not
// by its own: the size of each point is that of the edges through it.
void mergeNearPoints() {
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    const std::vector<SimpleEdge>& edges = simpleEdges();
    static std::vector<RI_SimpleVert*> points;
    static std::vector<std::pair<RI_SimpleVert*, std::size_t>> index;
    static std::vector<std::size_t> root;
    static std::vector<std::pair<const RI_SimpleVert*, double>> sizes;
    static std::vector<double> size;
    points.clear();
    index.clear();
    sizes.clear();
    size.clear();
    for (const SimpleOnEdge& o : on) {
        points.push_back(o.p);
        const SimpleEdge& e = edges[o.edge];
        sizes.emplace_back(o.p, std::max({std::fabs(e.a->x), std::fabs(e.a->y), std::fabs(e.b->x), std::fabs(e.b->y),
                                          std::fabs(o.p->x), std::fabs(o.p->y)}));
    }
    const auto byPoint = [](const auto& p, const auto& q) { return p.first < q.first; };
    std::sort(sizes.begin(), sizes.end(), byPoint);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::sort(points.begin(), points.end(), [](const RI_SimpleVert* p, const RI_SimpleVert* q) { return p->x < q->x; });
    double scale = 0;
    for (const RI_SimpleVert* p : points) {
        const auto [from, to] = std::equal_range(sizes.begin(), sizes.end(),
                                                 std::make_pair(static_cast<const RI_SimpleVert*>(p), 0.0), byPoint);
        double largest = 0;
        for (auto it = from; it != to; ++it) largest = std::max(largest, it->second);
        size.push_back(largest);
        scale = std::max(scale, largest);
    }
    const double window = 1e-10 * scale;
    root.resize(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) root[k] = k;
    auto find = [](std::size_t k) {
        while (root[k] != k) k = root[k] = root[root[k]];
        return k;
    };
    bool merged = false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const RI_SimpleVert* p = points[k];
        for (std::size_t m = k + 1; m < points.size() && points[m]->x - p->x <= window; ++m) {
            const RI_SimpleVert* q = points[m];
            if (!p->made && !q->made) continue;
            const double near = 1e-10 * std::max(size[k], size[m]);
            if (!(std::fabs(p->x - q->x) <= near && std::fabs(p->y - q->y) <= near)) continue;
            std::size_t a = find(k);
            std::size_t b = find(m);
            if (a == b) continue;
            if (points[a]->made && !points[b]->made) std::swap(a, b);
            root[b] = a;
            points[a]->forced = true;
            merged = true;
        }
    }
    if (merged) {
        for (std::size_t k = 0; k < points.size(); ++k) index.emplace_back(points[k], k);
        std::sort(index.begin(), index.end());
        for (SimpleOnEdge& o : on) {
            const auto at = std::lower_bound(index.begin(), index.end(), std::make_pair(o.p, std::size_t{0}));
            o.p = points[find(at->second)];
        }
    }
}

// A crossing point rounds off its edges, and may land on the other side of
// a third edge that passes within that rounding of it than the crossing
// itself lies: the pieces out of the point then cross that edge (a ring
// folded along one line, with a vertex a hair off an edge that another
// edge crosses near it). A crossing point within rounding of another edge
// (a few units in the last place of the largest coordinate of the edges
// involved) lies on that edge, and cuts it. The window is not the wider
// one in which near points merge: an edge bent that far through a point
// would move the outline by more than what it encloses rounds by.
void cutWhereCrossingsNearEdges() {
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    const std::vector<SimpleEdge>& edges = simpleEdges();
    static std::vector<std::pair<RI_SimpleVert*, double>> made;
    static std::vector<std::pair<const RI_SimpleVert*, std::size_t>> onEdge;
    made.clear();
    onEdge.clear();
    auto sizeOf = [](const SimpleEdge& e) {
        return std::max({std::fabs(e.a->x), std::fabs(e.a->y), std::fabs(e.b->x), std::fabs(e.b->y)});
    };
    // Each crossing point with the size of the edges through it.
    for (const SimpleOnEdge& o : on) {
        onEdge.emplace_back(o.p, o.edge);
        if (o.p->made) made.emplace_back(o.p, sizeOf(edges[o.edge]));
    }
    if (made.empty()) return;
    std::sort(made.begin(), made.end());
    std::size_t kept = 0;
    for (std::size_t k = 0; k < made.size(); ++k) {
        if (kept > 0 && made[kept - 1].first == made[k].first)
            made[kept - 1].second = std::max(made[kept - 1].second, made[k].second);
        else
            made[kept++] = made[k];
    }
    made.resize(kept);
    double largest = 0;
    for (const auto& [p, size] : made) largest = std::max(largest, size);
    std::sort(made.begin(), made.end(), [](const auto& p, const auto& q) { return p.first->x < q.first->x; });
    std::sort(onEdge.begin(), onEdge.end());
    constexpr double kNear = 4 * std::numeric_limits<double>::epsilon();
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const SimpleEdge& e = edges[i];
        const double size = sizeOf(e);
        const double reach = kNear * std::max(size, largest);
        const double dx = e.b->x - e.a->x;
        const double dy = e.b->y - e.a->y;
        const double length = std::hypot(dx, dy);
        auto it = std::lower_bound(made.begin(), made.end(), e.minx - reach,
                                   [](const auto& p, double x) { return p.first->x < x; });
        for (; it != made.end() && it->first->x <= e.maxx + reach; ++it) {
            RI_SimpleVert* r = it->first;
            const double window = kNear * std::max(size, it->second);
            if (r == e.a || r == e.b || r->y < e.miny - window || e.maxy + window < r->y) continue;
            const double t = simpleAlong(e, r);
            if (!(t > 0 && t < 1) || !(std::fabs(simpleOrient(e.a, e.b, r)) <= window * length)) continue;
            if (std::binary_search(onEdge.begin(), onEdge.end(),
                                   std::make_pair(static_cast<const RI_SimpleVert*>(r), i)))
                continue;
            on.push_back({i, t, r});
            r->forced = true;
        }
    }
}

// Orders the points along each edge by their coordinates, the one the edge
// runs further along first: a place along the edge rounds, and a point a
// hair from an end may round onto it. The edge's own ends stay first and
// last: a crossing merged into a point a hair beyond an end (a vertex of
// another edge) would otherwise start or end the edge's run of pieces
// there, and leave an odd number of pieces at both points.
void sortAlongEdges() {
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    const std::vector<SimpleEdge>& edges = simpleEdges();
    std::sort(on.begin(), on.end(), [&edges](const SimpleOnEdge& p, const SimpleOnEdge& q) {
        if (p.edge != q.edge) return p.edge < q.edge;
        if (p.end != q.end) return p.end < q.end;
        const SimpleEdge& e = edges[p.edge];
        const double dx = e.b->x - e.a->x;
        const double dy = e.b->y - e.a->y;
        const bool byX = std::fabs(dx) >= std::fabs(dy);
        const double p1 = byX ? p.p->x : p.p->y;
        const double q1 = byX ? q.p->x : q.p->y;
        const bool up1 = (byX ? dx : dy) > 0;
        if (p1 != q1) return up1 ? p1 < q1 : p1 > q1;
        const double p2 = byX ? p.p->y : p.p->x;
        const double q2 = byX ? q.p->y : q.p->x;
        return (byX ? dy : dx) >= 0 ? p2 < q2 : p2 > q2;
    });
}

// A crossing point rounds off its edges (and a merge of near points moves
// it further), and an edge piece from it may then pass on the other side of
// a point beside the edge than the edge itself does (a vertex within
// rounding of a long edge). Such a point lies on the piece within rounding: it cuts the
// piece there, as a point on the edge would, so that no piece crosses the
// edges through it.
void cutWhereCrossingsTurnSides() {
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    const std::vector<SimpleEdge>& edges = simpleEdges();
    static std::vector<RI_SimpleVert*> points;
    static std::vector<std::pair<const RI_SimpleVert*, std::size_t>> onEdge;
    points.clear();
    onEdge.clear();
    // Whether a point is on an edge other than as one of its ends.
    auto inside = [&edges](const SimpleOnEdge& o) { return o.p != edges[o.edge].a && o.p != edges[o.edge].b; };
    bool any = false;
    for (const SimpleOnEdge& o : on) {
        points.push_back(o.p);
        onEdge.emplace_back(o.p, o.edge);
        any = any || inside(o);
    }
    if (!any) return;
    std::sort(onEdge.begin(), onEdge.end());
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::sort(points.begin(), points.end(), [](const RI_SimpleVert* p, const RI_SimpleVert* q) { return p->x < q->x; });
    const std::size_t count = on.size();
    for (std::size_t k = 1; k < count; ++k) {
        if (on[k].edge != on[k - 1].edge || on[k].p == on[k - 1].p || !(inside(on[k]) || inside(on[k - 1]))) continue;
        const std::size_t i = on[k].edge;
        const SimpleEdge& e = edges[i];
        const RI_SimpleVert* p = on[k - 1].p;
        const RI_SimpleVert* q = on[k].p;
        const double minx = std::min(p->x, q->x);
        const double maxx = std::max(p->x, q->x);
        const double miny = std::min(p->y, q->y);
        const double maxy = std::max(p->y, q->y);
        auto it = std::lower_bound(points.begin(), points.end(), minx,
                                   [](const RI_SimpleVert* v, double x) { return v->x < x; });
        for (; it != points.end() && (*it)->x <= maxx; ++it) {
            RI_SimpleVert* r = *it;
            if (r == p || r == q || r->y < miny || maxy < r->y) continue;
            const double side = simpleOrient(e.a, e.b, r);
            const double now = simpleOrient(p, q, r);
            if (side == 0 || (now > 0 && side > 0) || (now < 0 && side < 0)) continue;
            if (std::binary_search(onEdge.begin(), onEdge.end(),
                                   std::make_pair(static_cast<const RI_SimpleVert*>(r), i)))
                continue;
            on.push_back({i, simpleAlong(e, r), r});
            r->forced = true;
        }
    }
    if (on.size() != count) sortAlongEdges();
}

// The edge pieces between neighbouring points along each edge, counted:
// those the ring runs along an odd number of times link their points and
// make the outline.
void keepOddPieces() {
    std::vector<SimpleOnEdge>& on = simpleOnEdges();
    static std::vector<std::pair<int32_t, int32_t>> pieces;
    static std::vector<std::pair<RI_SimpleVert*, RI_SimpleVert*>> ends;
    pieces.clear();
    ends.clear();
    for (std::size_t k = 1; k < on.size(); ++k) {
        if (on[k].edge != on[k - 1].edge || on[k].p == on[k - 1].p) continue;
        RI_SimpleVert* p = on[k - 1].p;
        RI_SimpleVert* q = on[k].p;
        pieces.emplace_back(std::min(p->id, q->id), std::max(p->id, q->id));
        ends.emplace_back(p, q);
    }
    static std::vector<std::size_t> byPiece;
    byPiece.clear();
    std::vector<std::pair<RI_SimpleVert*, RI_SimpleVert*>>& outline = simpleOutline();
    outline.clear();
    for (std::size_t k = 0; k < pieces.size(); ++k) byPiece.push_back(k);
    std::sort(byPiece.begin(), byPiece.end(), [](std::size_t p, std::size_t q) { return pieces[p] < pieces[q]; });
    for (std::size_t k = 0; k < byPiece.size();) {
        std::size_t m = k;
        while (m < byPiece.size() && pieces[byPiece[m]] == pieces[byPiece[k]]) ++m;
        if ((m - k) % 2 == 1) {
            auto [p, q] = ends[byPiece[k]];
            (void)p->links->insert(q);
            (void)q->links->insert(p);
            outline.emplace_back(p, q);
            outline.emplace_back(q, p);
        }
        k = m;
    }
}

}  // namespace

core::Ref<util::RIList_RI_GeomVert> RI_Simple::decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* given) {
    makeSweep();
    if (!list_vertices) list_vertices = core::make<util::RIList_RI_SimpleVert>();
    if (!vertices) {
        vertices = RI_Set_RI_SimpleVert::take();
        vertices->lt = RI_Set_RI_SimpleVert::Lt::of<&RI_SimpleVert::less_xy>();
        vertices->swapped = RI_Set_RI_SimpleVert::Swapped::of<&RI_SimpleVert::swap_nodes>();
    }
    // The arrangement of the ring's edges: one point per position, every
    // edge cut at each point where another edge crosses, touches or runs
    // along it. The outline is then made of the edge pieces that the ring
    // runs along an odd number of times (a piece run along twice, out and
    // back or in the same direction, bounds nothing), and every point has an
    // even number of them.
    ringEdges(poly);
    cutAtCrossings();
    mergeNearPoints();
    cutWhereCrossingsNearEdges();
    sortAlongEdges();
    cutWhereCrossingsTurnSides();
    keepOddPieces();

    core::Ref<util::RIList_RI_GeomVert> rets(given);
    if (!rets) rets = core::make<util::RIList_RI_GeomVert>();
    std::vector<std::pair<RI_SimpleVert*, RI_SimpleVert*>>& outline = simpleOutline();
    std::sort(outline.begin(), outline.end());
    simpleCutBudget = 4000000;
    simpleCutMissed = false;
    traced.clear();
    while (!vertices->empty()) clip_polygon(vertices);
    joinHoles();
    for (RI_GeomVert* ring : traced)
        if (ring) settle(ring, rets.get());
    traced.clear();
    if (simpleCutBudget < 0)
        core::trace(
            "rigid: GeomPoly::simpleDecomposition gave up cutting the holes of a ring folded over itself this "
            "often; some of its pieces may overlap or not be simple");
    else if (simpleCutMissed)
        core::trace(
            "rigid: GeomPoly::simpleDecomposition gave up joining a hole to the ring around it (no cut between "
            "them meets no edge); a piece may not be simple, or may cover the hole");
    while (!list_vertices->empty()) {
        core::Ref<RI_SimpleVert> made = list_vertices->pop_unsafe();
        made->made = false;
        RI_SimpleVert::giveBack(made.get());
    }
    return rets;
}

namespace {

void simpleDropPoint(RI_Set_RI_SimpleVert* vertices, RI_SimpleVert* p) {
    if (!p->node) return;
    vertices->remove_node(p->node);
    p->node = nullptr;
    if (!p->made) RI_SimpleVert::giveBack(p);
}

// How a way on from nxt turns, coming from cur: 3 to the left, 2 straight
// on, 1 to the right, 0 straight back (a whole half turn, either way round:
// taken last). Ways of one rank other than straight lie within a half turn
// of each other, so that the side of one against the other orders them.
int simpleTurnRank(const RI_SimpleVert* cur, const RI_SimpleVert* nxt, const RI_SimpleVert* w) {
    const double d = simpleOrient(cur, nxt, w);
    if (d > 0) return 3;
    if (d < 0) return 1;
    return (nxt->x - cur->x) * (w->x - nxt->x) + (nxt->y - cur->y) * (w->y - nxt->y) > 0 ? 2 : 0;
}

// Of nxt's links, the one that turns furthest left coming from cur.
RI_SimpleVert* simpleFollowing(RI_SimpleVert* nxt, const RI_SimpleVert* cur) {
    RI_Set_RI_SimpleVert* links = nxt->links;
    if (links->empty()) return nullptr;
    if (links->singular()) return links->parent->data.get();
    RI_SimpleVert* best = nullptr;
    int bestRank = -1;
    RI_Set_RI_SimpleVert* n = links->parent;
    while (n->prev) n = n->prev;
    for (; n; n = links->successor_node(n)) {
        RI_SimpleVert* w = n->data.get();
        const int rank = simpleTurnRank(cur, nxt, w);
        if (rank > bestRank || (rank == bestRank && rank % 2 == 1 && simpleOrient(nxt, best, w) > 0)) {
            best = w;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace

void RI_Simple::clip_polygon(RI_Set_RI_SimpleVert* vertices) {
    RI_SimpleVert* first = vertices->first();
    if (first->links->empty()) {
        simpleDropPoint(vertices, first);
        return;
    }
    // The trace goes round what the ring encloses with it on its left. Round
    // first, from straight down counter-clockwise, the sides of the outline
    // pieces at first alternate between enclosed and not, starting with what
    // lies just below first; the trace starts along a piece still unused
    // that has the enclosed side on its left.
    // The angles are compared exactly: by half turn (right of straight
    // down, then left of it or straight up, then straight down itself, a
    // whole turn), then by side. An angle worked out by atan2 rounds a piece
    // a hair right of straight down onto it, and so past all the others.
    static std::vector<std::pair<int, RI_SimpleVert*>> around;
    around.clear();
    const auto& outline = simpleOutline();
    const auto from =
        std::lower_bound(outline.begin(), outline.end(), std::make_pair(first, static_cast<RI_SimpleVert*>(nullptr)));
    for (auto it = from; it != outline.end() && it->first == first; ++it) {
        RI_SimpleVert* q = it->second;
        const int half = q->x > first->x ? 0 : (q->x < first->x || q->y > first->y) ? 1 : 2;
        around.emplace_back(half, q);
    }
    std::sort(around.begin(), around.end(), [first](const auto& p, const auto& q) {
        if (p.first != q.first) return p.first < q.first;
        return p.first != 2 && simpleOrient(first, p.second, q.second) > 0;
    });
    bool enclosed = simpleOddBelow(first);
    RI_SimpleVert* nxt = nullptr;
    for (const auto& [half, q] : around) {
        enclosed = !enclosed;
        if (enclosed && first->links->has_weak(q)) {
            nxt = q;
            break;
        }
    }
    if (!nxt) nxt = first->links->first();
    RI_GeomVert* last = RI_GeomVert::get(first->x, first->y);
    last->forced = first->forced;
    last = ri_ringAppend<RI_GeomVert>(nullptr, last);
    RI_SimpleVert* cur = first;
    while (true) {
        simpleEraseOne(cur->links, nxt);
        simpleEraseOne(nxt->links, cur);
        if (nxt == first) break;
        RI_GeomVert* g = RI_GeomVert::get(nxt->x, nxt->y);
        g->forced = nxt->forced;
        last = ri_ringAppend(last, g);
        RI_SimpleVert* following = simpleFollowing(nxt, cur);
        if (cur->links->empty()) simpleDropPoint(vertices, cur);
        cur = nxt;
        nxt = following;
        // A dead end closes the ring where it stands.
        if (!nxt) break;
    }
    if (cur->links->empty()) simpleDropPoint(vertices, cur);
    if (first->node && first->links->empty()) simpleDropPoint(vertices, first);
    traced.push_back(last);
}

namespace {

// Twice the signed area of a ring (positive counter-clockwise, y up) and
// whether it is too small to tell from the rounding of its terms: such a
// ring encloses nothing. Each term rounds twice and the sum once per term,
// each time by at most a unit of the last place of the size of the terms;
// a ring beyond that encloses something, however thin (the sliver between
// edges a hair from parallel), and goes into the pieces.
struct SimpleRingArea {
    double twice;
    bool none;
};

SimpleRingArea simpleRingArea(const RI_GeomVert* s) {
    double sum = 0;
    double size = 0;
    double count = 0;
    const RI_GeomVert* v = s;
    do {
        const double term = v->x * (v->next->y - v->prev->y);
        sum += term;
        size += std::fabs(term);
        count += 1;
        v = v->next;
    } while (v != s);
    const double rounding = (count + 3) * std::numeric_limits<double>::epsilon() * size;
    return {sum, !(std::fabs(sum) > rounding)};
}

void simpleReleaseRing(RI_GeomVert* s) {
    s->prev->next = nullptr;
    while (s) {
        RI_GeomVert* following = s->next;
        RI_GeomVert::giveBack(s);
        s = following;
    }
}

void simpleReverseRing(RI_GeomVert* s) {
    RI_GeomVert* v = s;
    do {
        std::swap(v->next, v->prev);
        v = v->prev;
    } while (v != s);
}

bool simpleSamePlace(const RI_GeomVert* a, const RI_GeomVert* b) { return a->x == b->x && a->y == b->y; }

// Two vertices of the ring at one position, or false when every position
// is visited once.
bool simpleRepeat(RI_GeomVert* s, RI_GeomVert*& a, RI_GeomVert*& b) {
    static std::vector<RI_GeomVert*> order;
    order.clear();
    RI_GeomVert* v = s;
    do {
        order.push_back(v);
        v = v->next;
    } while (v != s);
    std::sort(order.begin(), order.end(),
              [](const RI_GeomVert* p, const RI_GeomVert* q) { return p->x < q->x || (p->x == q->x && p->y < q->y); });
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (!simpleSamePlace(order[i - 1], order[i])) continue;
        a = order[i - 1];
        b = order[i];
        return true;
    }
    return false;
}

// The side of the line p-q that r lies on: positive to the left.
double simpleTurn(const RI_GeomVert& p, const RI_GeomVert& q, const RI_GeomVert& r) {
    return ri_orient(p.x, p.y, q.x, q.y, r.x, r.y);
}

// Whether the segment from v to w leaves v into the inside of a ring that
// runs counter-clockwise (the inside on the left of every edge).
bool simpleInCone(const RI_GeomVert& v, const RI_GeomVert& w) {
    const RI_GeomVert& before = *v.prev;
    const RI_GeomVert& after = *v.next;
    if (simpleTurn(before, v, after) >= 0)  // convex at v
        return simpleTurn(v, w, before) > 0 && simpleTurn(w, v, after) > 0;
    return !(simpleTurn(v, w, after) >= 0 && simpleTurn(w, v, before) >= 0);
}

// Whether the closed segments p-q and r-t share a point.
bool simpleSegmentsMeet(const RI_GeomVert& p, const RI_GeomVert& q, const RI_GeomVert& r, const RI_GeomVert& t) {
    const double d1 = simpleTurn(p, q, r);
    const double d2 = simpleTurn(p, q, t);
    const double d3 = simpleTurn(r, t, p);
    const double d4 = simpleTurn(r, t, q);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto within = [](const RI_GeomVert& a, const RI_GeomVert& b, const RI_GeomVert& c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    return (d1 == 0 && within(p, q, r)) || (d2 == 0 && within(p, q, t)) || (d3 == 0 && within(r, t, p)) ||
           (d4 == 0 && within(r, t, q));
}

// Whether the segment o-h runs inside what the rings enclose and meets no
// edge of them but at its own ends: it leaves both ends into the enclosed
// side (the left of each ring's edges).
template <class Rings>
bool simpleClearCut(RI_GeomVert* o, RI_GeomVert* h, const Rings& rings) {
    if (simpleSamePlace(o, h) || !simpleInCone(*o, *h) || !simpleInCone(*h, *o)) return false;
    for (RI_GeomVert* loop : rings) {
        if (!loop) continue;
        RI_GeomVert* e = loop;
        do {
            if (--simpleCutBudget < 0) return false;
            RI_GeomVert* f = e->next;
            const bool fromEnd = e == o || e == h;
            const bool toEnd = f == o || f == h;
            if (!fromEnd && !toEnd) {
                if (simpleSegmentsMeet(*o, *h, *e, *f)) return false;
            } else if (!(fromEnd && toEnd)) {
                // An edge at one end of the cut must not lie along it.
                const RI_GeomVert* w = fromEnd ? f : e;
                if (simpleSegmentsMeet(*o, *h, *w, *w)) return false;
            }
            e = f;
        } while (e != loop);
    }
    return true;
}

// A vertex that a cut may reach, with the ring it is on.
struct SimpleTarget {
    RI_GeomVert* v;
    std::size_t ring;
};

// A cut from a vertex of the ring `from` (other than `skip`) to one of the
// targets that simpleClearCut accepts against `rings`, or false. The nearest
// targets of each vertex are tried first; the budget bounds the search.
template <class Rings>
bool simpleFindCut(RI_GeomVert* from, const RI_GeomVert* skip, std::vector<SimpleTarget>& targets, const Rings& rings,
                   RI_GeomVert*& h, SimpleTarget& o) {
    constexpr std::size_t kNearest = 8;
    for (int pass = 0; pass < 2; ++pass) {
        RI_GeomVert* hv = from;
        do {
            if (hv != skip) {
                if (pass == 0 && targets.size() > kNearest) {
                    simpleCutBudget -= static_cast<int64_t>(targets.size());
                    if (simpleCutBudget < 0) return false;
                    auto distance = [hv](const SimpleTarget& t) {
                        const double dx = t.v->x - hv->x;
                        const double dy = t.v->y - hv->y;
                        return dx * dx + dy * dy;
                    };
                    std::partial_sort(targets.begin(), targets.begin() + kNearest, targets.end(),
                                      [&distance](const SimpleTarget& a, const SimpleTarget& b) {
                                          return distance(a) < distance(b);
                                      });
                }
                const std::size_t tries = pass == 0 ? std::min(kNearest, targets.size()) : targets.size();
                for (std::size_t k = 0; k < tries; ++k) {
                    if (simpleCutBudget < 0) return false;
                    if (!simpleClearCut(targets[k].v, hv, rings)) continue;
                    h = hv;
                    o = targets[k];
                    return true;
                }
            }
            hv = hv->next;
        } while (hv != from);
    }
    return false;
}

// The first half of a cut from the ring at o to the hole at h: o runs on
// into h, and the copies o' and h' are made for the way back, which the
// caller links. The neighbours that the cut takes away are read first.
struct SimpleBridge {
    RI_GeomVert* on;  // o's next before the cut
    RI_GeomVert* hp;  // h's prev before the cut
    RI_GeomVert* o2;
    RI_GeomVert* h2;
};

SimpleBridge simpleBridge(RI_GeomVert* o, RI_GeomVert* h) {
    SimpleBridge b{o->next, h->prev, RI_GeomVert::get(o->x, o->y), RI_GeomVert::get(h->x, h->y)};
    b.o2->forced = o->forced;
    b.h2->forced = h->forced;
    o->next = h;
    h->prev = o;
    return b;
}

}  // namespace

void RI_Simple::joinHoles() {
    // A ring traced clockwise bounds a hole in what another ring encloses.
    // It is joined to a ring around it (or to another hole, which is joined
    // on in turn) by a cut made twice, a slit: o -> h ... h' -> o' -> ...,
    // with h' and o' copies of h and o. The joined ring passes twice through
    // each end of the slit, and settle cuts it apart into simple rings.
    static std::vector<std::size_t> holes;
    holes.clear();
    for (std::size_t i = 0; i < traced.size(); ++i) {
        const SimpleRingArea area = simpleRingArea(traced[i]);
        if (area.none) {
            simpleReleaseRing(traced[i]);
            traced[i] = nullptr;
        } else if (area.twice < 0) {
            holes.push_back(i);
        }
    }
    while (!holes.empty()) {
        const std::size_t hi = holes.back();
        holes.pop_back();
        RI_GeomVert* hole = traced[hi];
        static std::vector<SimpleTarget> targets;
        targets.clear();
        for (std::size_t ti = 0; ti < traced.size(); ++ti) {
            RI_GeomVert* ring = traced[ti];
            if (!ring || ti == hi) continue;
            RI_GeomVert* v = ring;
            do {
                targets.push_back({v, ti});
                v = v->next;
            } while (v != ring);
        }
        RI_GeomVert* h = nullptr;
        SimpleTarget cut{nullptr, 0};
        (void)simpleFindCut(hole, nullptr, targets, traced, h, cut);
        RI_GeomVert* o = cut.v;
        const std::size_t target = cut.ring;
        // Without a cut the hole is left to settle, which turns it round.
        if (!o) {
            simpleCutMissed = true;
            continue;
        }
        const auto [on, hp, o2, h2] = simpleBridge(o, h);
        hp->next = h2;
        h2->prev = hp;
        h2->next = o2;
        o2->prev = h2;
        o2->next = on;
        on->prev = o2;
        traced[hi] = nullptr;
        if (simpleRingArea(traced[target]).twice < 0 && std::find(holes.begin(), holes.end(), target) == holes.end())
            holes.push_back(target);
    }
}

void RI_Simple::settle(RI_GeomVert* ring, util::RIList_RI_GeomVert* rets) {
    // A traced ring may pass twice through one point: where two loops of
    // the outline touch, or where a hole touches the outline. It is cut at
    // each such point until every ring visits each position once: two
    // loops that touch become two rings; a hole (a loop running clockwise
    // within the ring) is joined to the rest by a cut from one of its
    // vertices to one of the outline's, which splits the region in two
    // simple rings. A loop that encloses nothing goes.
    static std::vector<RI_GeomVert*> pending;
    const std::size_t base = pending.size();
    pending.push_back(ring);
    while (pending.size() > base) {
        RI_GeomVert* r = pending.back();
        pending.pop_back();
        const SimpleRingArea area = simpleRingArea(r);
        if (area.none) {
            simpleReleaseRing(r);
            continue;
        }
        if (area.twice < 0) simpleReverseRing(r);
        RI_GeomVert* a;
        RI_GeomVert* b;
        if (!simpleRepeat(r, a, b)) {
            rets->add(r);
            continue;
        }
        // Two loops: a ... b.prev and b ... a.prev.
        RI_GeomVert* ap = a->prev;
        RI_GeomVert* bp = b->prev;
        a->prev = bp;
        bp->next = a;
        b->prev = ap;
        ap->next = b;
        const SimpleRingArea one = simpleRingArea(a);
        const SimpleRingArea two = simpleRingArea(b);
        if (one.none || two.none || (one.twice > 0 && two.twice > 0)) {
            pending.push_back(a);
            pending.push_back(b);
            continue;
        }
        RI_GeomVert* outer = one.twice > 0 ? a : b;
        RI_GeomVert* hole = outer == a ? b : a;
        static std::vector<SimpleTarget> targets;
        targets.clear();
        for (RI_GeomVert* v = outer->next; v != outer; v = v->next) targets.push_back({v, 0});
        RI_GeomVert* const loops[] = {outer, hole};
        RI_GeomVert* h = nullptr;
        SimpleTarget cut{nullptr, 0};
        (void)simpleFindCut(hole, hole, targets, loops, h, cut);
        RI_GeomVert* o = cut.v;
        if (!o) {
            // No cut found: the ring stays as traced.
            simpleCutMissed = true;
            a->prev = ap;
            ap->next = a;
            b->prev = bp;
            bp->next = b;
            rets->add(r);
            continue;
        }
        // outer: P, o1 ... ok; hole: P', h1 ... hm. The first ring runs
        // P, o1 ... o, h ... hm; the second o', o.next ... ok, P', h1 ...
        // h.prev, h' (o' and h' copies of o and h).
        RI_GeomVert* ok = outer->prev;
        RI_GeomVert* hm = hole->prev;
        const auto [on, hp, o2, h2] = simpleBridge(o, h);
        hm->next = outer;
        outer->prev = hm;
        if (on == outer) {
            o2->next = hole;
            hole->prev = o2;
        } else {
            o2->next = on;
            on->prev = o2;
            ok->next = hole;
            hole->prev = ok;
        }
        hp->next = h2;
        h2->prev = hp;
        h2->next = o2;
        o2->prev = h2;
        pending.push_back(outer);
        pending.push_back(o2);
    }
}

}  // namespace rigid_impl::geom
