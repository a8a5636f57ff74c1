// The settling of a ring's pieces into pieces that meet only at their
// ends (see RI_SimpleArrangement.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_NearSearch.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_Simple.h"
#include "rigid_impl/geom/RI_SimpleArrangement.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom::simple_arr {

// The length of the way from p to q, to compare pieces by.
double arrLength(const ArrPoint& p, const ArrPoint& q) { return std::hypot(q.x - p.x, q.y - p.y); }

// Whether the piece from a to b takes in the point p by a cut: p lies on it
// by the rule for points a hair apart (the piece passes through p's reach,
// RI_RingTolerance.h), and both ways on from p are shorter than the piece
// (see arrApplyCuts).
bool arrTakesIn(const ArrPoint& a, const ArrPoint& b, const ArrPoint& p, double near) {
    const double length = arrLength(a, b);
    return arrLength(a, p) < length && arrLength(p, b) < length && ri_passesNear(a.x, a.y, b.x, b.y, p.x, p.y, near);
}

// The point at (x, y) by the rule for points a hair apart: one already
// there (the least by x within reach, then the first made), else one made
// since `freshFrom` (the first made), else a new one.
uint32_t arrPointNear(Arrangement& arr, double x, double y, std::size_t freshFrom) {
    if (!arr.gridMade) {
        arr.grid.reset(RI_NearSearch::cellSide(arr.near), arr.points.size());
        for (std::size_t i = 0; i < arr.points.size(); ++i)
            arr.grid.add(static_cast<uint32_t>(i), arr.points[i].x, arr.points[i].y);
        arr.gridMade = true;
    }
    uint32_t old = UINT32_MAX;
    uint32_t fresh = UINT32_MAX;
    arr.grid.around(x, y, arr.near, [&](uint32_t k) {
        const ArrPoint& p = arr.points[k];
        if (!ri_samePoint(p.x, p.y, x, y, arr.near)) return;
        if (k >= freshFrom) {
            fresh = std::min(fresh, k);
        } else if (old == UINT32_MAX || p.x < arr.points[old].x || (p.x == arr.points[old].x && k < old)) {
            old = k;
        }
    });
    if (old != UINT32_MAX) return old;
    if (fresh != UINT32_MAX) return fresh;
    const auto made = static_cast<uint32_t>(arr.points.size());
    arr.points.push_back({x, y, true});
    arr.grid.add(made, x, y);
    return made;
}

// Where the piece a-b crosses the piece c-d, from the exact sides of a and
// b against c-d. Near the ends of the double range those sides, or the
// piece's own run, overflow; the place along a-b is the same for the four
// points scaled down by a power of two (exactly, but for the last places of
// coordinates far smaller than the largest), and it is worked out there.
void arrCrossing(ArrPoint a, ArrPoint b, ArrPoint c, ArrPoint d, double& x, double& y) {
    // One crossing of two straight pieces, whichever the sweep found first
    // and whichever way each runs: each from its lesser end, along the
    // lesser of the two.
    if (arrBefore(b, a)) std::swap(a, b);
    if (arrBefore(d, c)) std::swap(c, d);
    if (arrBefore(c, a) || (!arrBefore(a, c) && arrBefore(d, b))) {
        std::swap(a, c);
        std::swap(b, d);
    }
    auto place = [&](double k) {
        const double s3 = orient_detail::exactOrient(c.x * k, c.y * k, d.x * k, d.y * k, a.x * k, a.y * k);
        const double s4 = orient_detail::exactOrient(c.x * k, c.y * k, d.x * k, d.y * k, b.x * k, b.y * k);
        const double t = s3 / (s3 - s4);
        x = (a.x * k + (b.x * k - a.x * k) * t) / k;
        y = (a.y * k + (b.y * k - a.y * k) * t) / k;
    };
    place(1);
    if (std::isfinite(x) && std::isfinite(y)) return;
    const double largest = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x),
                                     std::fabs(c.y), std::fabs(d.x), std::fabs(d.y)});
    place(std::ldexp(1.0, -std::ilogb(largest) - 2));
}

// The input ring as points (input vertices a hair apart merged, the first
// of them standing for all) and pieces.
void arrFromRing(SimpleScratch& s, const RI_GeomVert* poly) {
    Arrangement& arr = s.arr;
    arr.points.clear();
    arr.pieces.clear();
    arr.near = ri_ringNear(poly);
    const RI_GeomVert* g = poly;
    do {
        arr.points.push_back({g->x, g->y, false});
        g = g->next;
    } while (g != poly);
    const std::size_t n = arr.points.size();
    // Each vertex goes to the earliest vertex within reach of it (or of one
    // within reach of it): a cluster of points a hair apart is one point.
    // Union-find whose root is the cluster's earliest vertex.
    std::vector<uint32_t>& of = s.cluster;
    of.resize(n);
    for (std::size_t i = 0; i < n; ++i) of[i] = static_cast<uint32_t>(i);
    auto root = [&of](uint32_t i) {
        while (of[i] != i) i = of[i] = of[of[i]];
        return i;
    };
    arr.gridMade = false;
    arr.near2.make(arr.points, RI_NearSearch::cellSide(arr.near));
    arr.near2.each([&](uint32_t p, uint32_t q) {
        const ArrPoint& a = arr.points[p];
        const ArrPoint& b = arr.points[q];
        if (!ri_samePoint(a.x, a.y, b.x, b.y, arr.near)) return;
        const uint32_t ra = root(p);
        const uint32_t rb = root(q);
        if (ra == rb) return;
        const uint32_t lo = std::min(ra, rb);
        const uint32_t hi = std::max(ra, rb);
        of[hi] = lo;
        // A cluster of two places or more is forced whatever the order of
        // its merges.
        arr.points[lo].forced = arr.points[lo].forced || arr.points[hi].forced || a.x != b.x || a.y != b.y;
    });
    for (std::size_t i = 0; i < n; ++i) of[i] = root(static_cast<uint32_t>(i));
    // Only the points that stand for a cluster stay, in ring order.
    std::vector<uint32_t>& index = s.kept;
    index.assign(n, kNone);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (of[i] != i) continue;
        index[i] = static_cast<uint32_t>(kept);
        arr.points[kept++] = arr.points[i];
    }
    arr.points.resize(kept);
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t a = index[of[i]];
        const uint32_t b = index[of[(i + 1) % n]];
        if (a != b) arr.pieces.push_back({std::min(a, b), std::max(a, b), 1});
    }
}

// One piece per pair of points, counting the ring's runs along it, in the
// order of their points (a, then b): by buckets of a, each a few pieces long
// and sorted by b. Pieces the ring no longer runs along go.
void arrMergePieces(SimpleScratch& s) {
    Arrangement& arr = s.arr;
    std::vector<uint32_t>& first = s.bucket;
    std::vector<ArrPiece>& sorted = s.sorted;
    const std::size_t np = arr.points.size();
    first.assign(np + 1, 0);
    for (const ArrPiece& p : arr.pieces) ++first[p.a + 1];
    for (std::size_t k = 0; k < np; ++k) first[k + 1] += first[k];
    sorted.resize(arr.pieces.size());
    for (const ArrPiece& p : arr.pieces) sorted[first[p.a]++] = p;
    // first[k] is now where bucket k + 1 starts.
    std::size_t kept = 0;
    for (std::size_t k = 0, from = 0; k < np; from = first[k++]) {
        const auto begin = sorted.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = sorted.begin() + first[k];
        std::sort(begin, end, [](const ArrPiece& p, const ArrPiece& q) { return p.b < q.b; });
        for (auto p = begin; p != end; ++p) {
            if (p->count == 0) continue;
            if (kept > 0 && arr.pieces[kept - 1].a == p->a && arr.pieces[kept - 1].b == p->b)
                arr.pieces[kept - 1].count += p->count;
            else
                arr.pieces[kept++] = *p;
        }
    }
    arr.pieces.resize(kept);
}

// What the search tells of the arrangement's pieces: the pieces that meet,
// and the pieces that pass near a point. Two pieces that run along one line
// stop the search when asked to (see arrResolveRuns).
class ArrFound final : public RI_NearSearch::Found {
public:
    ArrFound(std::vector<std::pair<uint32_t, uint32_t>>* pairs, std::vector<std::pair<uint32_t, uint32_t>>& takers,
             bool stopAlong)
        : pairs_(pairs), takers_(takers), stopAlong_(stopAlong) {}
    bool meet(uint32_t a, uint32_t b) override {
        if (pairs_) pairs_->emplace_back(a, b);
        return true;
    }
    bool along(uint32_t a, uint32_t b) override {
        if (stopAlong_) return false;
        return meet(a, b);
    }
    void near(uint32_t edge, uint32_t point) override { takers_.emplace_back(edge, point); }

private:
    std::vector<std::pair<uint32_t, uint32_t>>* pairs_;
    std::vector<std::pair<uint32_t, uint32_t>>& takers_;
    bool stopAlong_;
};

// The pieces that meet (pairs, unless not `wantPairs`), and the pieces that
// pass within `near` of a point (takers; none with near 0), by the one
// search (RI_NearSearch). Answers false, with nothing found, when
// `stopAlong` and two pieces run along one line.
bool arrFindMeetings(SimpleScratch& s, double near, bool stopAlong, bool wantPairs = true) {
    const Arrangement& arr = s.arr;
    const std::size_t np = arr.points.size();
    const std::size_t ne = arr.pieces.size();
    std::vector<RI_SimpleSweep::Point>& points = s.sweepPoints;
    std::vector<RI_SimpleSweep::Edge>& edges = s.sweepEdges;
    s.pairs.clear();
    s.takers.clear();
    points.resize(np);
    for (std::size_t p = 0; p < np; ++p) points[p] = {arr.points[p].x, arr.points[p].y};
    edges.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) edges[i] = {arr.pieces[i].a, arr.pieces[i].b};
    ArrFound found(wantPairs ? &s.pairs : nullptr, s.takers, stopAlong);
    // Clustering sorted the same points by the same cells, unless it merged
    // some.
    const RI_CellPairs* cells = arr.near2.madeFor == np ? &arr.near2 : nullptr;
    if (!s.search.run(points.data(), np, edges.data(), ne, near, found, wantPairs, cells)) {
        s.pairs.clear();
        s.takers.clear();
        return false;
    }
    return true;
}

// The sign of the turn from the direction of one piece to that of another,
// each taken from its lesser end (by x, then y) to its greater, exactly: the
// cross product of b - a and d - c. It is orient(a, b, d) - orient(a, b, c),
// worked out in full where the plain product is in doubt.
int arrRunTurn(const ArrPoint& a, const ArrPoint& b, const ArrPoint& c, const ArrPoint& d) {
    const double left = (b.x - a.x) * (d.y - c.y);
    const double right = (b.y - a.y) * (d.x - c.x);
    const double det = left - right;
    // Each difference and product rounds once, the difference of the
    // products once more.
    constexpr double kBound = 8 * 0x1p-53;
    if (std::fabs(det) > kBound * (std::fabs(left) + std::fabs(right))) return (det > 0) - (det < 0);
    orient_detail::SumOf<8, 8> ab, dc, sum;
    orient_detail::exactOrient(a.x, a.y, b.x, b.y, d.x, d.y, ab);
    orient_detail::exactOrient(a.x, a.y, b.x, b.y, c.x, c.y, dc);
    orient_detail::expNegate(dc);
    orient_detail::expSum(ab, dc, sum);
    return orient_detail::expSign(sum);
}

// Cuts one run of pieces along one line at each other's ends in one step:
// the points of their ends in order along the line, and between each two
// the sum of the ring's runs of the pieces that span them. A point that a
// piece passes through is forced, as a cut makes it.
void arrCutRun(SimpleScratch& s, const uint32_t* run, std::size_t size) {
    Arrangement& arr = s.arr;
    std::vector<uint32_t>& at = s.runPoints;
    at.clear();
    for (std::size_t k = 0; k < size; ++k) {
        at.push_back(arr.pieces[run[k]].a);
        at.push_back(arr.pieces[run[k]].b);
    }
    auto before = [&arr](uint32_t p, uint32_t q) { return arrBefore(arr.points[p], arr.points[q]); };
    std::sort(at.begin(), at.end(), before);
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const std::size_t m = at.size();
    s.runCount.assign(m, 0);
    s.runStarts.assign(m, 0);
    s.runEnds.assign(m, 0);
    for (std::size_t k = 0; k < size; ++k) {
        ArrPiece& piece = arr.pieces[run[k]];
        auto place = [&](uint32_t p) {
            return static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), p, before) - at.begin());
        };
        std::size_t from = place(piece.a);
        std::size_t to = place(piece.b);
        if (from > to) std::swap(from, to);
        s.runCount[from] += piece.count;
        s.runCount[to] -= piece.count;
        ++s.runStarts[from];
        ++s.runEnds[to];
        piece.count = 0;  // replaced by the pieces below
    }
    int32_t runs = 0;
    uint32_t spanning = 0;
    for (std::size_t k = 0; k + 1 < m; ++k) {
        spanning -= s.runEnds[k];
        if (spanning > 0) arr.points[at[k]].forced = true;
        spanning += s.runStarts[k];
        runs += s.runCount[k];
        if (runs != 0) arr.pieces.push_back({std::min(at[k], at[k + 1]), std::max(at[k], at[k + 1]), runs});
    }
}

// Pieces that run along one line, overlapping, meet at each other's ends,
// however many overlap: where the sweep met two, every piece is sorted by
// its line (its direction, then its offset, exactly) and then along it, and
// each run of overlapping pieces on one line is cut in one step
// (arrCutRun). The work is n log n, where cutting pair by pair takes as many
// steps as pairs overlap.
void arrResolveRuns(SimpleScratch& s) {
    Arrangement& arr = s.arr;
    const std::size_t ne = arr.pieces.size();
    auto lesser = [&arr](uint32_t i) -> const ArrPoint& {
        const ArrPiece& e = arr.pieces[i];
        return arrBefore(arr.points[e.a], arr.points[e.b]) ? arr.points[e.a] : arr.points[e.b];
    };
    auto greater = [&arr](uint32_t i) -> const ArrPoint& {
        const ArrPiece& e = arr.pieces[i];
        return arrBefore(arr.points[e.a], arr.points[e.b]) ? arr.points[e.b] : arr.points[e.a];
    };
    std::vector<uint32_t>& order = s.order;
    order.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) order[i] = static_cast<uint32_t>(i);
    // Directions from the lesser end lie in a half turn, where the sign of
    // the turn orders them; parallel lines are ordered by side.
    std::sort(order.begin(), order.end(), [&](uint32_t p, uint32_t q) {
        const ArrPoint& a = lesser(p);
        const ArrPoint& b = greater(p);
        const ArrPoint& c = lesser(q);
        const int turn = arrRunTurn(a, b, c, greater(q));
        if (turn != 0) return turn > 0;
        const int side = arrTurn(a, b, c);
        if (side != 0) return side > 0;
        return arrBefore(a, c) || (!arrBefore(c, a) && p < q);
    });
    for (std::size_t k = 0; k < ne;) {
        // A run: pieces on one line, each starting before the greatest end
        // of those before it.
        const ArrPoint& a = lesser(order[k]);
        const ArrPoint& b = greater(order[k]);
        const ArrPoint* reach = &b;
        std::size_t m = k + 1;
        for (; m < ne; ++m) {
            const ArrPoint& c = lesser(order[m]);
            const ArrPoint& d = greater(order[m]);
            if (arrTurn(a, b, c) != 0 || arrTurn(a, b, d) != 0 || !arrBefore(c, *reach)) break;
            if (arrBefore(*reach, d)) reach = &d;
        }
        if (m - k > 1) arrCutRun(s, order.data() + k, m - k);
        k = m;
    }
    arrMergePieces(s);
}

void arrCutAt(Arrangement& arr, uint32_t piece, uint32_t point) {
    arr.cuts.emplace_back(piece, point);
    arr.points[point].forced = true;
}

// A point that a piece takes in (passes through by the rule for points a
// hair apart, arrTakesIn) lies on it: the piece is cut there. Crossings of
// pieces a hair from parallel land anywhere along them, each a hair off
// both; cut at such a point, every other piece through it bends onto it,
// instead of crossing the bent pieces at yet another point nearby.
void arrCutTakers(SimpleScratch& s) {
    Arrangement& arr = s.arr;
    for (const auto& [i, point] : s.takers) {
        const ArrPiece e = arr.pieces[i];
        const ArrPoint& a = arr.points[e.a];
        const ArrPoint& b = arr.points[e.b];
        const ArrPoint& p = arr.points[point];
        if (point == e.a || point == e.b) continue;
        if (p.x < std::min(a.x, b.x) - arr.near || p.x > std::max(a.x, b.x) + arr.near) continue;
        if (p.y < std::min(a.y, b.y) - arr.near || p.y > std::max(a.y, b.y) + arr.near) continue;
        if (arrTakesIn(a, b, p, arr.near)) arrCutAt(arr, i, point);
    }
}

// Every two pieces that meet, once, in the order of their left ends, so
// that a crossing near one made before goes to it.
void arrOrderPairs(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    const std::size_t ne = arr.pieces.size();
    auto minx = [&arr](uint32_t i) { return std::min(arr.points[arr.pieces[i].a].x, arr.points[arr.pieces[i].b].x); };
    s.order.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) s.order[i] = static_cast<uint32_t>(i);
    std::sort(s.order.begin(), s.order.end(), [&minx](uint32_t p, uint32_t q) { return minx(p) < minx(q); });
    std::vector<uint32_t>& rank = s.rank;
    rank.resize(ne);
    for (std::size_t k = 0; k < ne; ++k) rank[s.order[k]] = static_cast<uint32_t>(k);
    for (auto& [i, j] : s.pairs)
        if (rank[i] > rank[j]) std::swap(i, j);
    std::sort(s.pairs.begin(), s.pairs.end(),
              [&rank](const std::pair<uint32_t, uint32_t>& p, const std::pair<uint32_t, uint32_t>& q) {
                  return rank[p.first] < rank[q.first] ||
                         (rank[p.first] == rank[q.first] && rank[p.second] < rank[q.second]);
              });
    s.pairs.erase(std::unique(s.pairs.begin(), s.pairs.end()), s.pairs.end());
}

// Where to cut pieces i and j, which share a point other than a common end:
// at an end of one that lies on the other, or at their crossing (a point a
// hair from both, merged with any point within reach; points from
// `freshFrom` on were made since the crossings were first asked for).
void arrCutPair(Arrangement& arr, uint32_t i, uint32_t j, std::size_t freshFrom) {
    const ArrPiece e = arr.pieces[i];
    const ArrPiece f = arr.pieces[j];
    // Points are copied: a crossing below may add one.
    const ArrPoint a = arr.points[e.a], b = arr.points[e.b], c = arr.points[f.a], d = arr.points[f.b];
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return;
    const uint32_t shared = e.a == f.a || e.a == f.b ? e.a : (e.b == f.a || e.b == f.b ? e.b : kNone);
    if (shared != kNone) {
        // Two straight pieces from one point meet elsewhere only when they
        // run along each other: the nearer far end cuts the other piece.
        const uint32_t ef = e.a == shared ? e.b : e.a;
        const uint32_t ff = f.a == shared ? f.b : f.a;
        const ArrPoint& o = arr.points[shared];
        const ArrPoint& p = arr.points[ef];
        const ArrPoint& q = arr.points[ff];
        if (arrTurn(o, p, q) != 0) return;
        auto dir = [](double from, double to) { return (to > from) - (to < from); };
        if (dir(o.x, p.x) != dir(o.x, q.x) || dir(o.y, p.y) != dir(o.y, q.y)) return;
        if (arrWithin(o, q, p))
            arrCutAt(arr, j, ef);
        else
            arrCutAt(arr, i, ff);
        return;
    }
    const int o1 = arrTurn(a, b, c);
    const int o2 = arrTurn(a, b, d);
    const int o3 = arrTurn(c, d, a);
    const int o4 = arrTurn(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0) {
        // An end of one that the other takes in is where they meet: the cut
        // there (arrCutTakers) bends the other onto it. A crossing worked
        // out a hair from that end, on pieces a hair from parallel, would
        // only be crossed again a little farther on by the next piece from
        // near there, and so on along them.
        if (arrTakesIn(a, b, c, arr.near) || arrTakesIn(a, b, d, arr.near) || arrTakesIn(c, d, a, arr.near) ||
            arrTakesIn(c, d, b, arr.near))
            return;
        // The crossing's place along a-b from the exact sides of its ends,
        // kept within both pieces' boxes.
        double x;
        double y;
        arrCrossing(a, b, c, d, x, y);
        x = std::clamp(x, std::max(std::min(a.x, b.x), std::min(c.x, d.x)),
                       std::min(std::max(a.x, b.x), std::max(c.x, d.x)));
        y = std::clamp(y, std::max(std::min(a.y, b.y), std::min(c.y, d.y)),
                       std::min(std::max(a.y, b.y), std::max(c.y, d.y)));
        const uint32_t at = arrPointNear(arr, x, y, freshFrom);
        if (at != e.a && at != e.b) arrCutAt(arr, i, at);
        if (at != f.a && at != f.b) arrCutAt(arr, j, at);
        return;
    }
    if (o1 == 0 && arrWithin(a, b, c)) arrCutAt(arr, i, f.a);
    if (o2 == 0 && arrWithin(a, b, d)) arrCutAt(arr, i, f.b);
    if (o3 == 0 && arrWithin(c, d, a)) arrCutAt(arr, j, e.a);
    if (o4 == 0 && arrWithin(c, d, b)) arrCutAt(arr, j, e.b);
}

// Cuts each piece at its points, in their order along it, and answers
// whether any piece was cut. A point goes in only where both ways on from
// it, from the point before and to the piece's end, are shorter than the
// piece: a point a hair beside a short piece may lie nearer to one end
// along it but farther from the other end than the piece is long, and two
// such points, each beside the other's piece, would bend the two pieces
// back and forth for ever. So every cut makes shorter pieces out of a
// longer one, and cuts at the points there are come to an end.
bool arrApplyCuts(SimpleScratch& s) {
    Arrangement& arr = s.arr;
    std::sort(arr.cuts.begin(), arr.cuts.end());
    arr.cuts.erase(std::unique(arr.cuts.begin(), arr.cuts.end()), arr.cuts.end());
    std::vector<uint32_t>& along = s.along;
    bool cut = false;
    for (std::size_t k = 0; k < arr.cuts.size();) {
        const uint32_t i = arr.cuts[k].first;
        along.clear();
        for (; k < arr.cuts.size() && arr.cuts[k].first == i; ++k) along.push_back(arr.cuts[k].second);
        const ArrPiece piece = arr.pieces[i];
        const ArrPoint a = arr.points[piece.a];
        const ArrPoint b = arr.points[piece.b];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        auto place = [&arr, &a, dx, dy](uint32_t p) {
            return (arr.points[p].x - a.x) * dx + (arr.points[p].y - a.y) * dy;
        };
        std::sort(along.begin(), along.end(), [&place](uint32_t p, uint32_t q) {
            const double tp = place(p);
            const double tq = place(q);
            return tp < tq || (tp == tq && p < q);
        });
        const double length = arrLength(a, b);
        uint32_t from = piece.a;
        for (const uint32_t p : along) {
            if (p == from || p == piece.b) continue;
            const ArrPoint& q = arr.points[p];
            if (!(arrLength(arr.points[from], q) < length && arrLength(q, b) < length)) continue;
            arr.pieces.push_back({std::min(from, p), std::max(from, p), piece.count});
            from = p;
        }
        if (from == piece.a) continue;
        cut = true;
        arr.pieces[i] = {std::min(from, piece.b), std::max(from, piece.b), piece.count};
    }
    arrMergePieces(s);
    return cut;
}

// Whether the pieces are few enough to test each against every other and
// every point.
bool arrFew(const Arrangement& arr, RI_Simple::Meetings how) {
    return how == RI_Simple::Meetings::ByEveryPair ||
           (how == RI_Simple::Meetings::Either && arr.pieces.size() <= RI_Simple::kFewPieces);
}

// Whether pieces i and j share a point, as the sweep tells them: anywhere
// but a common end, where they meet only if they run along each other.
bool arrMeet(const Arrangement& arr, uint32_t i, uint32_t j) {
    const ArrPiece& e = arr.pieces[i];
    const ArrPiece& f = arr.pieces[j];
    const ArrPoint& a = arr.points[e.a];
    const ArrPoint& b = arr.points[e.b];
    const ArrPoint& c = arr.points[f.a];
    const ArrPoint& d = arr.points[f.b];
    const uint32_t shared = e.a == f.a || e.a == f.b ? e.a : (e.b == f.a || e.b == f.b ? e.b : kNone);
    if (shared != kNone) {
        const ArrPoint& o = arr.points[shared];
        const ArrPoint& p = arr.points[e.a == shared ? e.b : e.a];
        const ArrPoint& q = arr.points[f.a == shared ? f.b : f.a];
        auto dir = [](double from, double to) { return (to > from) - (to < from); };
        return arrTurn(o, p, q) == 0 && dir(o.x, p.x) == dir(o.x, q.x) && dir(o.y, p.y) == dir(o.y, q.y);
    }
    const int o1 = arrTurn(a, b, c);
    const int o2 = arrTurn(a, b, d);
    const int o3 = arrTurn(c, d, a);
    const int o4 = arrTurn(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return (o1 == 0 && arrWithin(a, b, c)) || (o2 == 0 && arrWithin(a, b, d)) || (o3 == 0 && arrWithin(c, d, a)) ||
           (o4 == 0 && arrWithin(c, d, b));
}

// Every two pieces that meet (pairs), or every piece against every point
// (takers), found by testing each against every other: what the sweep
// finds, on a few pieces.
void arrEveryPair(SimpleScratch& s, bool pairs, bool takers) {
    const Arrangement& arr = s.arr;
    const std::size_t ne = arr.pieces.size();
    if (pairs) s.pairs.clear();
    if (takers) s.takers.clear();
    for (uint32_t i = 0; i < ne; ++i) {
        if (takers)
            for (std::size_t p = 0; p < arr.points.size(); ++p) s.takers.emplace_back(i, static_cast<uint32_t>(p));
        if (pairs)
            for (uint32_t j = i + 1; j < ne; ++j)
                if (arrMeet(arr, i, j)) s.pairs.emplace_back(i, j);
    }
}

// The pieces that meet (and, with near above 0, those that pass within
// near of a point), with the pieces along one line first cut at each
// other's ends in one step (arrResolveRuns), which makes no point and moves
// none.
void arrMeetingsOfPieces(SimpleScratch& s, double near) {
    if (!arrFindMeetings(s, near, true)) {
        arrResolveRuns(s);
        arrFindMeetings(s, near, false);
    }
}

// The ring's pieces cut into pieces that meet only at their ends, in one
// step whose every decision is taken on the ring as given: each point moves
// at most once, to a place fixed by the ring, and no cut is taken from a
// piece that an earlier cut bent.
//
// The points are the ring's vertices, those a hair apart already one
// (arrFromRing), and the crossings of its pieces, each one with a vertex or
// an earlier crossing within reach of it (arrPointNear). Each of the ring's
// pieces is then cut at every one of these points that it passes within
// reach of (arrTakesIn), and at its crossings, all at once and in order
// along it (arrApplyCuts). A cut bends a piece by a hair, which may bring it
// within reach of a point that the ring's piece kept clear of (a row of
// tips each a little nearer to an edge than the one before): that is left
// as it is, as no decision follows from a piece that was bent. So the work
// is two or three sweeps, (n + k) log n for k meetings, however the
// meetings chain.
//
// What the bending leaves is then told exactly by one more sweep: a point
// that lies on a piece, or pieces along one line, are cut there, which
// moves nothing; two bent pieces that cross are cut at their crossing, and
// the arrangement is then no longer held to be a plane graph (its rings are
// tested one by one, see RI_Simple::decompose).
void arrSettle(SimpleScratch& s, RI_Simple::Meetings how) {
    Arrangement& arr = s.arr;
    arrMergePieces(s);
    arr.cuts.clear();
    const std::size_t ringPoints = arr.points.size();
    const bool few = arrFew(arr, how);
    if (few)
        arrEveryPair(s, true, true);
    else
        arrMeetingsOfPieces(s, arr.near);
    const bool crossed = !s.pairs.empty();
    if (crossed) {
        arrOrderPairs(s);
        for (const auto& [i, j] : s.pairs) arrCutPair(arr, i, j, ringPoints);
        // The crossings are points too: every piece that passes within
        // reach of one is cut there.
        if (arr.points.size() > ringPoints) {
            if (few)
                arrEveryPair(s, false, true);
            else
                arrFindMeetings(s, arr.near, false, false);
        }
    }
    arrCutTakers(s);
    const bool cut = !arr.cuts.empty() && arrApplyCuts(s);
    arr.plane = !crossed;
    if (!cut && !crossed) return;
    // What the cuts left, exactly.
    if (few)
        arrEveryPair(s, true, false);
    else
        arrMeetingsOfPieces(s, 0);
    arr.plane = s.pairs.empty();
    if (s.pairs.empty()) return;
    arr.cuts.clear();
    s.takers.clear();
    for (const auto& [i, j] : s.pairs) {
        for (const uint32_t p : {arr.pieces[j].a, arr.pieces[j].b}) s.takers.emplace_back(i, p);
        for (const uint32_t p : {arr.pieces[i].a, arr.pieces[i].b}) s.takers.emplace_back(j, p);
    }
    arrCutTakers(s);
    arrOrderPairs(s);
    const std::size_t before = arr.points.size();
    for (const auto& [i, j] : s.pairs) arrCutPair(arr, i, j, before);
    arrApplyCuts(s);
}

}  // namespace rigid_impl::geom::simple_arr
