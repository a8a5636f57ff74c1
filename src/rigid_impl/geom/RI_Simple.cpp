#include "rigid_impl/geom/RI_Simple.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleSeg.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom {

bool RI_Simple::isSimple(const RI_GeomVert* poly) { return isSimpleRing(poly); }

namespace {

RI_SimpleSweep& simpleSweep() {
    static core::Ref<RI_SimpleSweep> sweep = core::make<RI_SimpleSweep>();
    return *sweep;
}

// The edges of a ring meet nowhere but at the vertex two neighbours share:
// at each position one vertex (two edge ends), and no meeting at all (two
// neighbours are told only where they run along each other).
class SimpleRingMeetings final : public RI_SimpleSweep::Meetings {
public:
    bool meet(uint32_t, uint32_t) override { return false; }
    bool endsAt(std::size_t count) override { return count <= 2; }
};

}  // namespace

bool RI_Simple::isSimpleBySweep(const std::vector<RingPoint>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RingPoint& p = ring[i];
        const RingPoint& q = ring[(i + 1) % n];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (p.x == q.x && p.y == q.y) return false;  // an edge of no length
    }
    static std::vector<RI_SimpleSweep::Edge> edges;
    edges.resize(n);
    for (std::size_t i = 0; i < n; ++i) edges[i] = {static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n)};
    SimpleRingMeetings meetings;
    return simpleSweep().run(ring.data(), n, edges.data(), n, meetings);
}

namespace {

// The work that cuts to holes may still take in the running decomposition,
// in edge tests: a ring folded into many holes must not hold the caller for
// long.
int64_t simpleCutBudget = 0;

// Whether the running decomposition cut a hole to the ring around it, or
// tried to (see RI_Simple::settle).
bool simpleHoleMet = false;

// --- the arrangement: the ring's edges cut into pieces that meet only at
// their ends.

// A point of the arrangement: an input vertex or a crossing, one per
// position by the toolkit's rule for points a hair apart.
struct ArrPoint {
    double x, y;
    // A crossing was found at it, or points a hair apart were merged into it.
    bool forced;
};

// A piece of the ring's outline between two points, with the number of
// times the ring runs along it.
struct ArrPiece {
    uint32_t a, b;
    int32_t count;
};

// The points of the arrangement by cells of a square grid, hashed: the
// points within a few `near` of a place (a crossing worked out) are found
// among those of the few cells about it, however many points share an x.
class CellGrid {
public:
    // Empties the grid, with cells of side `cell`, for about `expected`
    // points.
    void reset(double cell, std::size_t expected) {
        cell_ = cell > 0 ? cell : 1;
        std::size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, Slot{0, 0, kNone});
        chain_.clear();
        used_ = 0;
    }
    // Adds point `index`, which is the next index after those added.
    void add(uint32_t index, double x, double y) {
        if (2 * (used_ + 1) > slots_.size()) grow();
        if (chain_.size() <= index) chain_.resize(index + 1, kNone);
        Slot& slot = find(cellOf(x), cellOf(y));
        if (slot.head == kNone) ++used_;
        chain_[index] = slot.head;
        slot.head = index;
    }
    // Calls f with every point in the cells that the square of half-side r
    // about (x, y) reaches, which hold every point within r of it across x
    // and y. A point's cell is the floor of its coordinate over the side,
    // which never decreases as the coordinate grows; so the cells of the
    // square's sides, taken a little wider than r against the rounding of
    // x - r (r is at least 2^-49 of the ring's magnitude,
    // RI_RingTolerance.h), hold the points between them.
    template <class F>
    void around(double x, double y, double r, F f) const {
        const double wide = r * 1.25;
        const int64_t x0 = cellOf(x - wide);
        const int64_t x1 = cellOf(x + wide);
        const int64_t y0 = cellOf(y - wide);
        const int64_t y1 = cellOf(y + wide);
        for (int64_t i = x0; i <= x1; ++i)
            for (int64_t j = y0; j <= y1; ++j)
                for (uint32_t k = findConst(i, j); k != kNone; k = chain_[k]) f(k);
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        int64_t cx, cy;
        uint32_t head;
    };
    // A coordinate over the side is within 2^49 of zero (RI_RingTolerance.h),
    // far inside an int64.
    int64_t cellOf(double v) const {
        const double c = std::floor(v / cell_);
        // Not reached by a finite ring; a bound all the same, as a cast of a
        // value beyond the int64 range is undefined.
        return c > -0x1p62 && c < 0x1p62 ? static_cast<int64_t>(c) : 0;
    }
    std::size_t slotOf(int64_t cx, int64_t cy) const {
        const uint64_t h =
            static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<std::size_t>((h ^ (h >> 29)) & (slots_.size() - 1));
    }
    Slot& find(int64_t cx, int64_t cy) {
        std::size_t k = slotOf(cx, cy);
        while (slots_[k].head != kNone && (slots_[k].cx != cx || slots_[k].cy != cy)) k = (k + 1) & (slots_.size() - 1);
        slots_[k].cx = cx;
        slots_[k].cy = cy;
        return slots_[k];
    }
    uint32_t findConst(int64_t cx, int64_t cy) const {
        std::size_t k = slotOf(cx, cy);
        while (slots_[k].head != kNone) {
            if (slots_[k].cx == cx && slots_[k].cy == cy) return slots_[k].head;
            k = (k + 1) & (slots_.size() - 1);
        }
        return kNone;
    }
    void grow() {
        spare_.swap(slots_);
        slots_.assign(2 * spare_.size(), Slot{0, 0, kNone});
        for (const Slot& s : spare_)
            if (s.head != kNone) find(s.cx, s.cy).head = s.head;
    }

    double cell_ = 1;
    std::vector<Slot> slots_;
    std::vector<Slot> spare_;
    std::vector<uint32_t> chain_;
    std::size_t used_ = 0;
};

// Every two points in one cell or in cells side by side (across or
// corner to corner) of a square grid, found by sorting the points by cell,
// with no table: for the points of the whole arrangement at once (points
// within an arm of each other), where a table of cells would be read at
// random for every point. Each two are told once.
class CellPairs {
public:
    // Sorts the points by cells of side `cell` (as CellGrid's).
    template <class P>
    void make(const std::vector<P>& points, double cell) {
        const double side = cell > 0 ? cell : 1;
        auto cellOf = [side](double v) {
            const double c = std::floor(v / side);
            return c > -0x1p62 && c < 0x1p62 ? static_cast<int64_t>(c) : 0;
        };
        keyed_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            keyed_[i] = {cellOf(points[i].x), cellOf(points[i].y), static_cast<uint32_t>(i)};
        std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
            return a.cx < b.cx || (a.cx == b.cx && (a.cy < b.cy || (a.cy == b.cy && a.point < b.point)));
        });
        runs_.clear();
        for (std::size_t i = 0; i < keyed_.size(); ++i)
            if (i == 0 || keyed_[i].cx != keyed_[i - 1].cx || keyed_[i].cy != keyed_[i - 1].cy)
                runs_.push_back(static_cast<uint32_t>(i));
        runs_.push_back(static_cast<uint32_t>(keyed_.size()));
        madeFor = points.size();
    }
    // Calls f(p, q) for every two points in one cell or in cells side by
    // side. The cells after a cell by (x, y) that touch it are the next in
    // its column and three in the next column, found by a mark that only
    // moves on.
    template <class F>
    void each(F f) const {
        const std::size_t cells = runs_.empty() ? 0 : runs_.size() - 1;
        auto both = [this, &f](std::size_t a, std::size_t b) {
            for (uint32_t i = runs_[a]; i < runs_[a + 1]; ++i)
                for (uint32_t j = runs_[b]; j < runs_[b + 1]; ++j) f(keyed_[i].point, keyed_[j].point);
        };
        std::size_t next = 0;
        for (std::size_t c = 0; c < cells; ++c) {
            const Keyed& k = keyed_[runs_[c]];
            for (uint32_t i = runs_[c]; i < runs_[c + 1]; ++i)
                for (uint32_t j = i + 1; j < runs_[c + 1]; ++j) f(keyed_[i].point, keyed_[j].point);
            if (c + 1 < cells && keyed_[runs_[c + 1]].cx == k.cx && keyed_[runs_[c + 1]].cy == k.cy + 1) both(c, c + 1);
            next = std::max(next, c + 1);
            while (next < cells && (keyed_[runs_[next]].cx < k.cx + 1 ||
                                    (keyed_[runs_[next]].cx == k.cx + 1 && keyed_[runs_[next]].cy < k.cy - 1)))
                ++next;
            for (std::size_t m = next; m < cells && keyed_[runs_[m]].cx == k.cx + 1 && keyed_[runs_[m]].cy <= k.cy + 1;
                 ++m)
                both(c, m);
        }
    }
    // How many points the sort was made for.
    std::size_t madeFor = 0;

private:
    struct Keyed {
        int64_t cx, cy;
        uint32_t point;
    };
    std::vector<Keyed> keyed_;
    std::vector<uint32_t> runs_;  // where each cell's points start in keyed_, and the end
};

struct Arrangement {
    std::vector<ArrPoint> points;
    std::vector<ArrPiece> pieces;
    double near = 0;
    // The last pass found no two pieces that meet but at a common end (see
    // arrFindCuts).
    bool plane = false;
    // Per piece, the points to cut it at, found in one pass.
    std::vector<std::pair<uint32_t, uint32_t>> cuts;
    // The points by cells a few near wide (see arrGridCell), made when a
    // crossing first asks for the points near it, and kept as points are
    // added.
    CellGrid grid;
    bool gridMade = false;
    // The points sorted by the same cells, for the points near each other.
    CellPairs near2;
};

// The half-length of a point's arms for the search for pieces within reach
// of it (arrFindCuts): twice a power of two at least twice near.
double arrArm(double near) { return near > 0 ? 2 * std::exp2(std::ceil(std::log2(2 * near))) : 0; }

// The side of the grid's cells: a query of an arm's reach looks at four
// cells or fewer, and of near's reach at one or two.
double arrGridCell(double near) { return 4 * arrArm(near); }

Arrangement& arrangement() {
    static Arrangement arr;
    return arr;
}

int arrTurn(const ArrPoint& p, const ArrPoint& q, const ArrPoint& r) {
    return ri_orientSign(p.x, p.y, q.x, q.y, r.x, r.y);
}

bool arrWithin(const ArrPoint& a, const ArrPoint& b, const ArrPoint& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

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
// there (the least by x within reach, then the first made), else one made in
// this pass (the first made), else a new one.
uint32_t arrPointNear(Arrangement& arr, double x, double y, std::size_t freshFrom) {
    if (!arr.gridMade) {
        arr.grid.reset(arrGridCell(arr.near), arr.points.size());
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
void arrCrossing(const ArrPoint& a, const ArrPoint& b, const ArrPoint& c, const ArrPoint& d, double& x, double& y) {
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
void arrFromRing(Arrangement& arr, const RI_GeomVert* poly) {
    arr.points.clear();
    arr.pieces.clear();
    arr.near = ri_ringNear(poly);
    static std::vector<uint32_t> of;
    const RI_GeomVert* g = poly;
    do {
        arr.points.push_back({g->x, g->y, false});
        g = g->next;
    } while (g != poly);
    const std::size_t n = arr.points.size();
    // Each vertex goes to the earliest vertex within reach of it (or of one
    // within reach of it): a cluster of points a hair apart is one point.
    // Union-find whose root is the cluster's earliest vertex.
    of.resize(n);
    for (std::size_t i = 0; i < n; ++i) of[i] = static_cast<uint32_t>(i);
    auto root = [](uint32_t i) {
        while (of[i] != i) i = of[i] = of[of[i]];
        return i;
    };
    arr.gridMade = false;
    arr.near2.make(arr.points, arrGridCell(arr.near));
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
    static std::vector<uint32_t> index;
    index.assign(n, UINT32_MAX);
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
// and sorted by b.
void arrMergePieces(Arrangement& arr) {
    static std::vector<uint32_t> first;
    static std::vector<ArrPiece> sorted;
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
            if (kept > 0 && arr.pieces[kept - 1].a == p->a && arr.pieces[kept - 1].b == p->b)
                arr.pieces[kept - 1].count += p->count;
            else
                arr.pieces[kept++] = *p;
        }
    }
    arr.pieces.resize(kept);
}

// The pieces that meet (pairs), and pieces that may pass within reach of a
// point (takers: every piece that crosses the vertical or horizontal segment
// of half-length `arm` about a point, or passes through it), by the sweep
// line: the pieces and the points' vertical arms, then the steep pieces and
// the points' horizontal arms on the arrangement turned a quarter (exactly:
// x, y becomes y, -x), where they are vertical. A piece that crosses the
// horizontal arm and not the vertical one is steep (see arrFindCuts).
void findMeetings(const Arrangement& arr, double arm, std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                  std::vector<std::pair<uint32_t, uint32_t>>& takers) {
    const std::size_t np = arr.points.size();
    const std::size_t ne = arr.pieces.size();
    static std::vector<RI_SimpleSweep::Point> points;
    static std::vector<RI_SimpleSweep::Edge> edges;
    // Which piece each edge of the turned sweep stands for, and which point
    // each of its points.
    static std::vector<uint32_t> steep;
    static std::vector<uint32_t> probed;
    points.resize(np);
    for (std::size_t p = 0; p < np; ++p) points[p] = {arr.points[p].x, arr.points[p].y};
    edges.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) edges[i] = {arr.pieces[i].a, arr.pieces[i].b};
    class Meetings final : public RI_SimpleSweep::Meetings {
    public:
        Meetings(std::vector<std::pair<uint32_t, uint32_t>>* pairs, std::vector<std::pair<uint32_t, uint32_t>>& takers,
                 const uint32_t* pieceOf, const uint32_t* pointOf)
            : pairs_(pairs), takers_(takers), pieceOf_(pieceOf), pointOf_(pointOf) {}
        bool meet(uint32_t a, uint32_t b) override {
            if (pairs_) pairs_->emplace_back(a, b);
            return true;
        }
        void passes(uint32_t edge, uint32_t point) override {
            takers_.emplace_back(pieceOf_ ? pieceOf_[edge] : edge, pointOf_ ? pointOf_[point] : point);
        }

    private:
        std::vector<std::pair<uint32_t, uint32_t>>* pairs_;
        std::vector<std::pair<uint32_t, uint32_t>>& takers_;
        const uint32_t* pieceOf_;
        const uint32_t* pointOf_;
    };
    Meetings pieces(&pairs, takers, nullptr, nullptr);
    simpleSweep().run(points.data(), np, edges.data(), ne, pieces, arm);
    if (arm <= 0) return;
    steep.clear();
    for (std::size_t i = 0; i < ne; ++i) {
        const ArrPoint& a = arr.points[arr.pieces[i].a];
        const ArrPoint& b = arr.points[arr.pieces[i].b];
        if (std::fabs(b.y - a.y) >= std::fabs(b.x - a.x)) steep.push_back(static_cast<uint32_t>(i));
    }
    if (steep.empty()) return;
    // A steep piece crosses the horizontal arm only of a point within an arm
    // of its x range (taken a little wider against rounding, as the grid
    // does). Where steep pieces are few, the turned sweep takes only the
    // points near their x ranges, merged in order of x, instead of sorting
    // every point once more.
    static std::vector<std::pair<double, double>> spans;
    static std::vector<uint32_t> index;
    probed.clear();
    if (steep.size() * 8 < ne) {
        spans.clear();
        const double wide = 1.25 * arm;
        for (const uint32_t i : steep) {
            const double ax = arr.points[arr.pieces[i].a].x;
            const double bx = arr.points[arr.pieces[i].b].x;
            spans.emplace_back(std::min(ax, bx) - wide, std::max(ax, bx) + wide);
        }
        std::sort(spans.begin(), spans.end());
        std::size_t merged = 0;
        for (const auto& span : spans) {
            if (merged > 0 && span.first <= spans[merged - 1].second)
                spans[merged - 1].second = std::max(spans[merged - 1].second, span.second);
            else
                spans[merged++] = span;
        }
        spans.resize(merged);
        index.assign(np, UINT32_MAX);
        for (std::size_t p = 0; p < np; ++p) {
            const double x = arr.points[p].x;
            auto after =
                std::upper_bound(spans.begin(), spans.end(), x,
                                 [](double v, const std::pair<double, double>& span) { return v < span.first; });
            if (after == spans.begin() || x > (after - 1)->second) continue;
            index[p] = static_cast<uint32_t>(probed.size());
            probed.push_back(static_cast<uint32_t>(p));
        }
    } else {
        for (std::size_t p = 0; p < np; ++p) probed.push_back(static_cast<uint32_t>(p));
    }
    const bool all = probed.size() == np;
    points.resize(probed.size());
    for (std::size_t k = 0; k < probed.size(); ++k) points[k] = {arr.points[probed[k]].y, -arr.points[probed[k]].x};
    for (std::size_t k = 0; k < steep.size(); ++k) {
        const ArrPiece& piece = arr.pieces[steep[k]];
        edges[k] = all ? RI_SimpleSweep::Edge{piece.a, piece.b} : RI_SimpleSweep::Edge{index[piece.a], index[piece.b]};
    }
    // Their meetings are found above.
    Meetings turned(nullptr, takers, steep.data(), all ? nullptr : probed.data());
    simpleSweep().run(points.data(), probed.size(), edges.data(), steep.size(), turned, arm);
}

// Finds, for every two pieces that share a point other than a common end,
// where to cut them: at an end of one that lies on the other, or at their
// crossing (a point a hair from both, merged with any point within reach).
// Answers false when there is nothing to cut.
bool arrFindCuts(Arrangement& arr) {
    arr.cuts.clear();
    const std::size_t freshFrom = arr.points.size();
    const std::size_t np = arr.points.size();
    const std::size_t ne = arr.pieces.size();
    auto minx = [&arr](uint32_t i) { return std::min(arr.points[arr.pieces[i].a].x, arr.points[arr.pieces[i].b].x); };
    auto maxx = [&arr](uint32_t i) { return std::max(arr.points[arr.pieces[i].a].x, arr.points[arr.pieces[i].b].x); };
    auto cutAt = [&arr](uint32_t piece, uint32_t point) {
        arr.cuts.emplace_back(piece, point);
        arr.points[point].forced = true;
    };
    // The pieces that meet, and the pieces that may pass within reach of a
    // point (ri_passesNear: within a hair of the square of half-side near
    // about it), found by the sweep. A piece that meets the square of
    // half-side r about a point has an end within 2r of it (across x and y),
    // or crosses the point's vertical or horizontal arm of half-length 2r,
    // and one that crosses only the horizontal arm is steep (it rises at
    // least as far as it runs): a piece that crosses neither arm's middle
    // half only cuts a corner of the square, and its line then crosses the
    // vertical arm if it runs at least as far as it rises, else the
    // horizontal one; with its ends beyond 2r the piece covers those
    // crossings. So the sweep probes every point's vertical arm, and the
    // steep pieces' sweep its horizontal one, and the grid below finds the
    // ends. With r twice near or a little more, the pieces in reach are
    // among those found; ri_passesNear then tells.
    static std::vector<std::pair<uint32_t, uint32_t>> pairs;
    static std::vector<std::pair<uint32_t, uint32_t>> takers;
    pairs.clear();
    takers.clear();
    const double arm = arrArm(arr.near);
    if (ne <= RI_Simple::fewPieces) {
        // A few pieces: every one against every point and every other piece,
        // which is quicker there, and which the settling below answers alike.
        for (std::size_t i = 0; i < ne; ++i) {
            for (std::size_t p = 0; p < np; ++p)
                takers.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(p));
            for (std::size_t j = i + 1; j < ne; ++j)
                pairs.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
    } else {
        findMeetings(arr, arm, pairs, takers);
    }
    // No two pieces meet but at their common ends: the pieces and points are
    // a plane graph, unless the cuts below change them.
    arr.plane = ne > RI_Simple::fewPieces && pairs.empty();
    // A piece from a point within an arm of another.
    static std::vector<uint32_t> first;
    static std::vector<uint32_t> at;
    first.assign(np + 1, 0);
    for (const ArrPiece& e : arr.pieces) {
        ++first[e.a + 1];
        ++first[e.b + 1];
    }
    for (std::size_t p = 0; p < np; ++p) first[p + 1] += first[p];
    at.resize(2 * ne);
    {
        static std::vector<uint32_t> fill;
        fill.assign(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < ne; ++i) {
            at[fill[arr.pieces[i].a]++] = static_cast<uint32_t>(i);
            at[fill[arr.pieces[i].b]++] = static_cast<uint32_t>(i);
        }
    }
    // The cells are wider than an arm: two points within an arm lie in one
    // cell or in cells side by side. (Clustering sorted the same points,
    // unless it merged some.)
    if (arr.near2.madeFor != np) arr.near2.make(arr.points, arrGridCell(arr.near));
    arr.near2.each([&](uint32_t p, uint32_t q) {
        const ArrPoint& o = arr.points[p];
        const ArrPoint& r = arr.points[q];
        if (std::fabs(r.x - o.x) > arm || std::fabs(r.y - o.y) > arm) return;
        for (uint32_t k = first[q]; k < first[q + 1]; ++k) takers.emplace_back(at[k], p);
        for (uint32_t k = first[p]; k < first[p + 1]; ++k) takers.emplace_back(at[k], q);
    });
    // A point that a piece takes in (passes through by the rule for points
    // a hair apart, arrTakesIn) lies on it: the piece is cut there. Crossings of pieces a hair
    // from parallel land anywhere along them, each a hair off both; cut at
    // such a point, every other piece through it bends onto it, instead of
    // crossing the bent pieces at yet another point nearby.
    for (const auto& [i, point] : takers) {
        const ArrPiece e = arr.pieces[i];
        const ArrPoint& a = arr.points[e.a];
        const ArrPoint& b = arr.points[e.b];
        const ArrPoint& p = arr.points[point];
        if (point == e.a || point == e.b) continue;
        if (p.x < minx(i) - arr.near || p.x > maxx(i) + arr.near) continue;
        if (p.y < std::min(a.y, b.y) - arr.near || p.y > std::max(a.y, b.y) + arr.near) continue;
        if (arrTakesIn(a, b, p, arr.near)) cutAt(i, point);
    }
    if (pairs.empty()) return !arr.cuts.empty();
    // Every two pieces that meet, in the order of their left ends, so that a
    // crossing near one made before goes to it.
    static std::vector<uint32_t> order;
    static std::vector<uint32_t> rank;
    order.resize(ne);
    for (std::size_t i = 0; i < ne; ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [&minx](uint32_t p, uint32_t q) { return minx(p) < minx(q); });
    rank.resize(ne);
    for (std::size_t k = 0; k < ne; ++k) rank[order[k]] = static_cast<uint32_t>(k);
    for (auto& [i, j] : pairs)
        if (rank[i] > rank[j]) std::swap(i, j);
    std::sort(
        pairs.begin(), pairs.end(), [](const std::pair<uint32_t, uint32_t>& p, const std::pair<uint32_t, uint32_t>& q) {
            return rank[p.first] < rank[q.first] || (rank[p.first] == rank[q.first] && rank[p.second] < rank[q.second]);
        });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (const auto& [i, j] : pairs) {
        {
            const ArrPiece e = arr.pieces[i];
            const ArrPiece f = arr.pieces[j];
            // Points are copied: a crossing below may add one.
            const ArrPoint a = arr.points[e.a], b = arr.points[e.b], c = arr.points[f.a], d = arr.points[f.b];
            if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) continue;
            const uint32_t shared = e.a == f.a || e.a == f.b ? e.a : (e.b == f.a || e.b == f.b ? e.b : UINT32_MAX);
            if (shared != UINT32_MAX) {
                // Two straight pieces from one point meet elsewhere only
                // when they run along each other: the nearer far end cuts
                // the other piece.
                const uint32_t ef = e.a == shared ? e.b : e.a;
                const uint32_t ff = f.a == shared ? f.b : f.a;
                const ArrPoint& s = arr.points[shared];
                const ArrPoint& p = arr.points[ef];
                const ArrPoint& q = arr.points[ff];
                if (arrTurn(s, p, q) != 0) continue;
                auto dir = [](double from, double to) { return (to > from) - (to < from); };
                if (dir(s.x, p.x) != dir(s.x, q.x) || dir(s.y, p.y) != dir(s.y, q.y)) continue;
                if (arrWithin(s, q, p))
                    cutAt(j, ef);
                else
                    cutAt(i, ff);
                continue;
            }
            const int o1 = arrTurn(a, b, c);
            const int o2 = arrTurn(a, b, d);
            const int o3 = arrTurn(c, d, a);
            const int o4 = arrTurn(c, d, b);
            if (o1 * o2 < 0 && o3 * o4 < 0) {
                // An end of one that the other takes in is where they meet:
                // the cut there (above) bends the other onto it. A crossing
                // worked out a hair from that end, on pieces a hair from
                // parallel, would only be crossed again a little farther
                // on by the next piece from near there, and so on along
                // them.
                if (arrTakesIn(a, b, c, arr.near) || arrTakesIn(a, b, d, arr.near) || arrTakesIn(c, d, a, arr.near) ||
                    arrTakesIn(c, d, b, arr.near))
                    continue;
                // The crossing's place along a-b from the exact sides of its
                // ends, kept within both pieces' boxes.
                double x;
                double y;
                arrCrossing(a, b, c, d, x, y);
                x = std::clamp(x, std::max(std::min(a.x, b.x), std::min(c.x, d.x)),
                               std::min(std::max(a.x, b.x), std::max(c.x, d.x)));
                y = std::clamp(y, std::max(std::min(a.y, b.y), std::min(c.y, d.y)),
                               std::min(std::max(a.y, b.y), std::max(c.y, d.y)));
                const uint32_t at = arrPointNear(arr, x, y, freshFrom);
                if (at != e.a && at != e.b) cutAt(i, at);
                if (at != f.a && at != f.b) cutAt(j, at);
                continue;
            }
            if (o1 == 0 && arrWithin(a, b, c)) cutAt(i, f.a);
            if (o2 == 0 && arrWithin(a, b, d)) cutAt(i, f.b);
            if (o3 == 0 && arrWithin(c, d, a)) cutAt(j, e.a);
            if (o4 == 0 && arrWithin(c, d, b)) cutAt(j, e.b);
        }
    }
    return !arr.cuts.empty();
}

// Cuts each piece at its points, in their order along it, and answers
// whether any piece was cut. A point goes in only where both ways on from
// it, from the point before and to the piece's end, are shorter than the
// piece: a point a hair beside a short piece may lie nearer to one end
// along it but farther from the other end than the piece is long, and two
// such points, each beside the other's piece, would bend the two pieces
// back and forth for ever. So every cut makes shorter pieces out of a
// longer one, and cuts at the points there are come to an end.
bool arrApplyCuts(Arrangement& arr) {
    std::sort(arr.cuts.begin(), arr.cuts.end());
    arr.cuts.erase(std::unique(arr.cuts.begin(), arr.cuts.end()), arr.cuts.end());
    static std::vector<uint32_t> along;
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
    arr.pieces.erase(
        std::remove_if(arr.pieces.begin(), arr.pieces.end(), [](const ArrPiece& p) { return p.count == 0; }),
        arr.pieces.end());
    arrMergePieces(arr);
    return cut;
}

// Cuts the pieces until no two meet but at common ends. A cut at a point a
// hair off a piece bends it by that hair, which may make it meet another
// piece near there: the next pass finds that too. Answers false when the
// passes do not settle (a bound no ring has been seen to reach: cuts only
// shorten pieces, and a crossing near a point that a piece passes through
// goes to that point, so new points come only from crossings that are
// more than rounding).
bool arrSettle(Arrangement& arr) {
    arrMergePieces(arr);
    const std::size_t limit = 64 + 16 * arr.points.size() * arr.points.size();
    for (int pass = 0; pass < 64; ++pass) {
        if (!arrFindCuts(arr)) return true;
        if (arr.points.size() > limit) return false;
        if (!arrApplyCuts(arr)) return true;
    }
    return false;
}

// --- the faces of the arrangement, and which of them the ring encloses.

struct ArrFaces {
    // Half-edge h runs along piece h / 2, from its `a` when h is even.
    std::vector<uint32_t> out;    // the half-edges leaving each point, counter-clockwise
    std::vector<uint32_t> first;  // where each point's run of `out` starts
    std::vector<uint32_t> rank;   // each half-edge's place in its point's run
    std::vector<uint32_t> face;   // each half-edge's face
    std::vector<int8_t> odd;      // per face: enclosed an odd number of times
    // Per point, the last walk round a face that came to it (emitFace).
    std::vector<uint32_t> seen;
    uint32_t walk = 0;
};

ArrFaces& arrFaces() {
    static ArrFaces faces;
    return faces;
}

uint32_t halfFrom(const Arrangement& arr, uint32_t h) { return h % 2 == 0 ? arr.pieces[h / 2].a : arr.pieces[h / 2].b; }
uint32_t halfTo(const Arrangement& arr, uint32_t h) { return halfFrom(arr, h ^ 1u); }

// The half-edge after h around its face (the face on the left): at h's end,
// the next leaving half-edge clockwise from the way back.
uint32_t halfNext(const Arrangement& arr, const ArrFaces& f, uint32_t h) {
    const uint32_t back = h ^ 1u;
    const uint32_t v = halfFrom(arr, back);
    const uint32_t begin = f.first[v];
    const uint32_t count = f.first[v + 1] - begin;
    const uint32_t k = f.rank[back] - begin;
    return f.out[begin + (k + count - 1) % count];
}

// Orders the half-edges around every point by angle, exactly: first those
// pointing up or along +x (a half turn from +x), then the others, and within
// a half turn by side.
void arrOrderAround(const Arrangement& arr, ArrFaces& f) {
    const std::size_t np = arr.points.size();
    const auto halves = static_cast<uint32_t>(2 * arr.pieces.size());
    f.first.assign(np + 1, 0);
    for (uint32_t h = 0; h < halves; ++h) ++f.first[halfFrom(arr, h) + 1];
    for (std::size_t p = 0; p < np; ++p) f.first[p + 1] += f.first[p];
    f.out.resize(halves);
    static std::vector<uint32_t> fill;
    fill.assign(f.first.begin(), f.first.end() - 1);
    for (uint32_t h = 0; h < halves; ++h) f.out[fill[halfFrom(arr, h)]++] = h;
    for (std::size_t p = 0; p < np; ++p) {
        const ArrPoint& o = arr.points[p];
        auto upper = [&arr, &o](uint32_t h) {
            const ArrPoint& q = arr.points[halfTo(arr, h)];
            return q.y > o.y || (q.y == o.y && q.x > o.x);
        };
        std::sort(f.out.begin() + f.first[p], f.out.begin() + f.first[p + 1], [&](uint32_t g, uint32_t h) {
            const bool ug = upper(g);
            const bool uh = upper(h);
            if (ug != uh) return ug;
            return arrTurn(o, arr.points[halfTo(arr, g)], arr.points[halfTo(arr, h)]) > 0;
        });
    }
    f.rank.resize(halves);
    for (uint32_t k = 0; k < halves; ++k) f.rank[f.out[k]] = k;
}

// Numbers the faces and finds which of them the ring encloses an odd number
// of times: the outside does not; crossing a piece the ring runs along an odd
// number of times changes the answer. Answers false if the ring's runs do not
// add up (which a closed ring cannot do).
bool arrFindFaces(const Arrangement& arr, ArrFaces& f) {
    const auto halves = static_cast<uint32_t>(2 * arr.pieces.size());
    f.face.assign(halves, UINT32_MAX);
    uint32_t faces = 0;
    for (uint32_t h = 0; h < halves; ++h) {
        if (f.face[h] != UINT32_MAX) continue;
        for (uint32_t g = h; f.face[g] == UINT32_MAX; g = halfNext(arr, f, g)) f.face[g] = faces;
        ++faces;
    }
    f.odd.assign(faces, -1);
    if (faces == 0) return true;
    // The outside lies below the lowest point: on the left of its last
    // leaving half-edge, the one turned furthest from +x.
    std::size_t low = 0;
    for (std::size_t p = 1; p < arr.points.size(); ++p) {
        const ArrPoint& q = arr.points[p];
        const ArrPoint& l = arr.points[low];
        if (f.first[p + 1] > f.first[p] && (f.first[low + 1] == f.first[low] || q.y < l.y || (q.y == l.y && q.x < l.x)))
            low = p;
    }
    static std::vector<uint32_t> stack;
    stack.clear();
    const uint32_t outside = f.face[f.out[f.first[low + 1] - 1]];
    f.odd[outside] = 0;
    stack.push_back(outside);
    // Each face's half-edges, found by a walk per face from any of them.
    static std::vector<uint32_t> start;
    start.assign(faces, UINT32_MAX);
    for (uint32_t h = 0; h < halves; ++h)
        if (start[f.face[h]] == UINT32_MAX) start[f.face[h]] = h;
    bool consistent = true;
    while (!stack.empty()) {
        const uint32_t face = stack.back();
        stack.pop_back();
        uint32_t h = start[face];
        do {
            const uint32_t other = f.face[h ^ 1u];
            const int8_t odd = static_cast<int8_t>(f.odd[face] ^ (arr.pieces[h / 2].count & 1));
            if (f.odd[other] < 0) {
                f.odd[other] = odd;
                stack.push_back(other);
            } else if (f.odd[other] != odd) {
                consistent = false;
            }
            h = halfNext(arr, f, h);
        } while (h != start[face]);
    }
    return consistent;
}

}  // namespace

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

bool simpleSamePlace(const RI_GeomVert* a, const RI_GeomVert* b) { return a->x == b->x && a->y == b->y; }

// Takes every spike out of the ring: a run out to a point and straight
// back along the same piece (a piece with one face on both sides, hanging
// in it) encloses nothing. Left in, it makes its foot a position visited
// twice, and a ring cut apart at another such position may keep it in a
// loop that then counts as a hole with a spike hanging in it, which no cut
// to the ring around it may leave from. Answers a vertex of what is left,
// or null (and the vertices given back) when that is two points or fewer.
RI_GeomVert* simpleDropSpikes(RI_GeomVert* r) {
    std::size_t size = ri_ringLength(r);
    RI_GeomVert* v = r;
    // A lap of the ring with no spike taken out ends the search.
    std::size_t quiet = 0;
    while (size > 2 && quiet < size) {
        RI_GeomVert* p = v->prev;
        RI_GeomVert* n = v->next;
        if (!simpleSamePlace(p, n)) {
            v = n;
            ++quiet;
            continue;
        }
        // v is the spike's tip, n the way back to p: both go, and p may
        // now be the tip of a spike that the one taken out hung on.
        p->next = n->next;
        n->next->prev = p;
        RI_GeomVert::giveBack(v);
        RI_GeomVert::giveBack(n);
        size -= 2;
        v = p;
        quiet = 0;
    }
    if (size > 2) return v;
    simpleReleaseRing(v);
    return nullptr;
}

// Two vertices of the ring at one position, or false when every position
// is visited once.
bool simpleRepeat(RI_GeomVert* s, RI_GeomVert*& a, RI_GeomVert*& b) {
    static std::vector<RI_GeomVert*> order;
    ri_ringByPlace(s, order);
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

void RI_Simple::settle(RI_GeomVert* ring, util::RIList_RI_GeomVert* rets, bool once) {
    if (once) {
        // No position twice: no spike, and nothing to cut.
        const SimpleRingArea area = simpleRingArea(ring);
        if (area.none) {
            simpleReleaseRing(ring);
            return;
        }
        if (area.twice < 0) ri_ringReverse(ring);
        rets->add(ring);
        return;
    }
    // A face's boundary may pass twice through one point: where two loops
    // of it touch, or where a hole (a loop of pieces within the face, reached
    // by a path of pieces run along twice) hangs on it. It is cut at
    // each such point until every ring visits each position once: two
    // loops that touch become two rings; a hole (a loop running clockwise
    // within the ring) is joined to the rest by a cut from one of its
    // vertices to one of the outline's, which splits the region in two
    // simple rings. A loop that encloses nothing goes.
    static std::vector<RI_GeomVert*> pending;
    const std::size_t base = pending.size();
    pending.push_back(ring);
    while (pending.size() > base) {
        RI_GeomVert* r = simpleDropSpikes(pending.back());
        pending.pop_back();
        if (!r) continue;
        const SimpleRingArea area = simpleRingArea(r);
        if (area.none) {
            simpleReleaseRing(r);
            continue;
        }
        if (area.twice < 0) ri_ringReverse(r);
        RI_GeomVert* a;
        RI_GeomVert* b;
        if (!simpleRepeat(r, a, b)) {
            rets->add(r);
            continue;
        }
        // Two loops: a ... b.prev and b ... a.prev.
        ri_ringSplitAt(a, b);
        const SimpleRingArea one = simpleRingArea(a);
        const SimpleRingArea two = simpleRingArea(b);
        if (one.none || two.none || (one.twice > 0 && two.twice > 0)) {
            pending.push_back(a);
            pending.push_back(b);
            continue;
        }
        simpleHoleMet = true;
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
            ri_ringSplitAt(a, b);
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

void RI_Simple::emitFace(uint32_t start, util::RIList_RI_GeomVert* rets) {
    const Arrangement& arr = arrangement();
    ArrFaces& f = arrFaces();
    RI_GeomVert* last = nullptr;
    // Whether the walk comes to a point twice: every point has a position of
    // its own, so a walk that does not visits every position once.
    ++f.walk;
    bool again = false;
    uint32_t h = start;
    do {
        const uint32_t from = halfFrom(arr, h);
        again = again || f.seen[from] == f.walk;
        f.seen[from] = f.walk;
        const ArrPoint& p = arr.points[from];
        RI_GeomVert* g = RI_GeomVert::get(p.x, p.y);
        g->forced = p.forced;
        last = ri_ringAppend(last, g);
        h = halfNext(arr, f, h);
    } while (h != start);
    settle(last, rets, !again);
}

core::Ref<util::RIList_RI_GeomVert> RI_Simple::decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* given) {
    core::Ref<util::RIList_RI_GeomVert> rets(given);
    if (!rets) rets = core::make<util::RIList_RI_GeomVert>();
    // The arrangement of the ring's edges: one point per position (points a
    // hair apart are one, RI_RingTolerance.h), every edge cut at each point
    // where another edge crosses, touches or runs along it, or that it
    // passes through by the same rule, until no two pieces meet but at
    // common ends (decided exactly, RI_Orient.h). Its
    // faces that the ring winds round an odd number of times are what it
    // encloses by the even-odd rule; each is traced with it on its left
    // (counter-clockwise, y up) and cut into simple rings where its
    // boundary passes twice through a point.
    Arrangement& arr = arrangement();
    arrFromRing(arr, poly);
    if (!arrSettle(arr)) {
        core::trace(
            "rigid: GeomPoly::simpleDecomposition found no end to the crossings of a ring folded over itself this "
            "often; it gives no piece");
        return rets;
    }
    ArrFaces& f = arrFaces();
    arrOrderAround(arr, f);
    if (!arrFindFaces(arr, f)) {
        core::trace("rigid: GeomPoly::simpleDecomposition could not tell what the ring encloses; it gives no piece");
        return rets;
    }
    util::RINode_RI_GeomVert* before = rets->head;
    simpleCutBudget = 4000000;
    simpleHoleMet = false;
    static std::vector<uint8_t> done;
    done.assign(f.odd.size(), 0);
    f.seen.assign(arr.points.size(), 0);
    f.walk = 0;
    for (uint32_t h = 0; h < f.face.size(); ++h) {
        const uint32_t face = f.face[h];
        if (done[face] || f.odd[face] != 1) continue;
        done[face] = 1;
        emitFace(h, rets.get());
    }
    // Each piece is held to what the decomposition promises: a simple ring.
    // One that is not (a hole that found no cut to the ring around it) is
    // left out, and the trace says so. Where the pieces are a plane graph and
    // no hole was cut, every ring is simple already: it runs along pieces
    // that meet only at their ends, through each position once, so two of
    // its edges share a point only where they follow each other, and do not
    // run back along each other there.
    const bool known = arr.plane && !simpleHoleMet;
    bool dropped = false;
    util::RINode_RI_GeomVert* pre = nullptr;
    for (util::RINode_RI_GeomVert* n = rets->head; n && n != before;) {
        RI_GeomVert* ring = n->elt.get();
        assert(!known || (ring->next != ring->prev && isSimpleRing(ring)));
        if (known || (ring->next != ring->prev && isSimpleRing(ring))) {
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
            "rigid: GeomPoly::simpleDecomposition left out a piece it could not make simple (a hole it found no "
            "cut to, or a ring folded over itself too often); the pieces cover less than the ring encloses");
    return rets;
}

}  // namespace rigid_impl::geom
