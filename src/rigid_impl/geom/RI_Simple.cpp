#include "rigid_impl/geom/RI_Simple.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/Trace.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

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
    // The settled pieces meet only at common ends, as the last sweep found
    // (see arrSettle).
    bool plane = false;
    // Per piece, the points to cut it at.
    std::vector<std::pair<uint32_t, uint32_t>> cuts;
    // The points by cells a few near wide (see arrGridCell), made when a
    // crossing first asks for the points near it, and kept as points are
    // added.
    CellGrid grid;
    bool gridMade = false;
    // The points sorted by the same cells, for the points near each other.
    CellPairs near2;
};

// The half-edges of a plane graph of points and pieces about each point, and
// the cycles they make. Half-edge h runs along piece h / 2, from its `a`
// when h is even.
struct ArrFaces {
    std::vector<uint32_t> out;    // the half-edges leaving each point, counter-clockwise
    std::vector<uint32_t> first;  // where each point's run of `out` starts
    std::vector<uint32_t> rank;   // each half-edge's place in its point's run
    std::vector<uint32_t> face;   // each half-edge's cycle (a face of the arrangement)
    std::vector<int8_t> odd;      // per face: enclosed an odd number of times
};

// An edge of a ring for the test of every pair: edge i runs from point i to
// the next.
struct FewEdge {
    double ax, ay, bx, by;
    double minx, maxx, miny, maxy;
    uint32_t i;
};

// The leftmost (or rightmost) point of a hole in a face, by x and then y.
struct HoleEnd {
    uint32_t point;
    uint32_t face;
    bool operator<(const HoleEnd& o) const noexcept { return point < o.point || (point == o.point && face < o.face); }
    bool operator==(const HoleEnd& o) const noexcept = default;
};

// All the scratch of the simplicity test and the simple decomposition, in
// one place: refilled by every call and kept with its room, so that warm
// calls allocate little.
struct SimpleScratch {
    core::Ref<RI_SimpleSweep> sweep = core::make<RI_SimpleSweep>();
    // The simplicity test.
    std::vector<RI_Simple::RingPoint> ring;
    std::vector<FewEdge> fewEdges;
    std::vector<RI_SimpleSweep::Edge> ringEdges;
    // The arrangement and its settling.
    Arrangement arr;
    std::vector<uint32_t> cluster;  // per vertex: the earliest vertex within reach
    std::vector<uint32_t> kept;     // per vertex: its point
    std::vector<uint32_t> bucket;
    std::vector<ArrPiece> sorted;
    std::vector<RI_SimpleSweep::Point> sweepPoints;
    std::vector<RI_SimpleSweep::Edge> sweepEdges;
    std::vector<uint32_t> steep;   // the pieces that the turned sweep's edges stand for
    std::vector<uint32_t> probed;  // the points that the turned sweep's points stand for
    std::vector<uint32_t> probedAt;
    std::vector<std::pair<double, double>> spans;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;   // pieces that meet
    std::vector<std::pair<uint32_t, uint32_t>> takers;  // a piece and a point it may pass within reach of
    std::vector<uint32_t> firstAt;                      // per point: where its pieces start in `piecesAt`
    std::vector<uint32_t> piecesAt;
    std::vector<uint32_t> fill;
    std::vector<uint32_t> order;
    std::vector<uint32_t> rank;
    std::vector<uint32_t> along;
    std::vector<uint32_t> runPoints;
    std::vector<int32_t> runCount;
    std::vector<uint32_t> runStarts;
    std::vector<uint32_t> runEnds;
    // The faces.
    ArrFaces faces;
    std::vector<uint32_t> stack;
    std::vector<uint32_t> start;
    std::vector<uint8_t> done;
    std::vector<uint32_t> seen;  // per point: the last walk that came to it
    uint32_t walk = 0;
    // The outlines of the faces, the cuts that join their holes, and the
    // loops they are traced in.
    std::vector<ArrPiece> walls;
    std::vector<uint32_t> wallFace;  // per half-edge of `walls`: the face on its left
    ArrFaces wallOrder;
    std::vector<uint32_t> points;
    std::vector<uint32_t> loop;
    std::vector<uint32_t> onLoop;  // per point: its place in `loop`, or kNone
    std::vector<HoleEnd> leftmost;
    std::vector<HoleEnd> rightmost;
    std::vector<uint32_t> helper;   // per wall: the last point seen in the gap below it
    std::vector<uint32_t> pending;  // per wall: a hole's rightmost point that waits there for its cut
    std::vector<ArrPiece> holeCuts;
    std::vector<uint32_t> holeCutFace;
    std::vector<RI_GeomVert*> checked;
};

SimpleScratch& simpleScratch() {
    static SimpleScratch scratch;
    return scratch;
}

// The edges of a ring meet nowhere but at the vertex two neighbours share:
// at each position one vertex (two edge ends), and no meeting at all (two
// neighbours are told only where they run along each other).
class SimpleRingMeetings final : public RI_SimpleSweep::Meetings {
public:
    bool meet(uint32_t, uint32_t) override { return false; }
    bool endsAt(std::size_t count) override { return count <= 2; }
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

}  // namespace

bool RI_Simple::isSimple(const RI_GeomVert* poly) { return isSimpleRing(poly); }

std::vector<RI_Simple::RingPoint>& RI_Simple::ringPoints() { return simpleScratch().ring; }

bool RI_Simple::isSimplePoints(const std::vector<RingPoint>& ring) {
    if (ring.size() > kFewEdges) return isSimpleBySweep(ring);
    for (const RingPoint& p : ring)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return simpleByEveryPair(ring, simpleScratch().fewEdges);
}

bool RI_Simple::isSimpleBySweep(const std::vector<RingPoint>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const RingPoint& p = ring[i];
        const RingPoint& q = ring[(i + 1) % n];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (p.x == q.x && p.y == q.y) return false;  // an edge of no length
    }
    SimpleScratch& s = simpleScratch();
    s.ringEdges.resize(n);
    for (std::size_t i = 0; i < n; ++i) s.ringEdges[i] = {static_cast<uint32_t>(i), static_cast<uint32_t>((i + 1) % n)};
    SimpleRingMeetings meetings;
    return s.sweep->run(ring.data(), n, s.ringEdges.data(), n, meetings);
}

namespace {

// --- the arrangement's settling.

// The half-length of a point's arms for the search for pieces within reach
// of it (arrSettle): twice a power of two at least twice near.
double arrArm(double near) { return near > 0 ? 2 * std::exp2(std::ceil(std::log2(2 * near))) : 0; }

// The side of the grid's cells: a query of an arm's reach looks at four
// cells or fewer, and of near's reach at one or two.
double arrGridCell(double near) { return 4 * arrArm(near); }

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
// there (the least by x within reach, then the first made), else one made
// since `freshFrom` (the first made), else a new one.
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

// Whether p comes before q by x, then y: the sweep's order of positions.
bool arrBefore(const ArrPoint& p, const ArrPoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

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

// What the sweep tells of the arrangement's pieces: the pieces that meet,
// and the pieces that pass near a point. Two pieces that run along one line
// stop the sweep when asked to (see arrResolveRuns).
class ArrMeetings final : public RI_SimpleSweep::Meetings {
public:
    ArrMeetings(std::vector<std::pair<uint32_t, uint32_t>>* pairs, std::vector<std::pair<uint32_t, uint32_t>>& takers,
                const uint32_t* pieceOf, const uint32_t* pointOf, bool stopAlong)
        : pairs_(pairs), takers_(takers), pieceOf_(pieceOf), pointOf_(pointOf), stopAlong_(stopAlong) {}
    bool meet(uint32_t a, uint32_t b) override {
        if (pairs_) pairs_->emplace_back(a, b);
        return true;
    }
    bool along(uint32_t a, uint32_t b) override {
        if (stopAlong_) return false;
        return meet(a, b);
    }
    void passes(uint32_t edge, uint32_t point) override {
        takers_.emplace_back(pieceOf_ ? pieceOf_[edge] : edge, pointOf_ ? pointOf_[point] : point);
    }

private:
    std::vector<std::pair<uint32_t, uint32_t>>* pairs_;
    std::vector<std::pair<uint32_t, uint32_t>>& takers_;
    const uint32_t* pieceOf_;
    const uint32_t* pointOf_;
    bool stopAlong_;
};

// The points that the turned sweep probes: where steep pieces are few, only
// those within an arm of their x ranges (taken a little wider against
// rounding, as the grid does), merged in order of x, instead of sorting
// every point once more; `probedAt` then numbers them. Answers whether that
// is every point.
bool arrProbedPoints(SimpleScratch& s, double arm) {
    const Arrangement& arr = s.arr;
    const std::size_t np = arr.points.size();
    s.probed.clear();
    if (s.steep.size() * 8 >= arr.pieces.size()) {
        for (std::size_t p = 0; p < np; ++p) s.probed.push_back(static_cast<uint32_t>(p));
        return true;
    }
    std::vector<std::pair<double, double>>& spans = s.spans;
    spans.clear();
    const double wide = 1.25 * arm;
    for (const uint32_t i : s.steep) {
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
    s.probedAt.assign(np, kNone);
    for (std::size_t p = 0; p < np; ++p) {
        const double x = arr.points[p].x;
        auto after = std::upper_bound(spans.begin(), spans.end(), x,
                                      [](double v, const std::pair<double, double>& span) { return v < span.first; });
        if (after == spans.begin() || x > (after - 1)->second) continue;
        s.probedAt[p] = static_cast<uint32_t>(s.probed.size());
        s.probed.push_back(static_cast<uint32_t>(p));
    }
    return s.probed.size() == np;
}

// The pieces that meet (pairs), and pieces that may pass within reach of a
// point (takers: every piece that crosses the vertical or horizontal segment
// of half-length `arm` about a point, or passes through it), by the sweep
// line: the pieces and the points' vertical arms, then the steep pieces and
// the points' horizontal arms on the arrangement turned a quarter (exactly:
// x, y becomes y, -x), where they are vertical. A piece that crosses the
// horizontal arm and not the vertical one is steep (see arrFew).
// Answers false, with nothing found, when `stopAlong` and two pieces run
// along one line.
bool arrFindMeetings(SimpleScratch& s, double arm, bool stopAlong, bool wantPairs = true) {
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
    ArrMeetings pieces(wantPairs ? &s.pairs : nullptr, s.takers, nullptr, nullptr, stopAlong);
    if (!s.sweep->run(points.data(), np, edges.data(), ne, pieces, arm)) {
        s.pairs.clear();
        s.takers.clear();
        return false;
    }
    if (arm <= 0) return true;
    s.steep.clear();
    for (std::size_t i = 0; i < ne; ++i) {
        const ArrPoint& a = arr.points[arr.pieces[i].a];
        const ArrPoint& b = arr.points[arr.pieces[i].b];
        if (std::fabs(b.y - a.y) >= std::fabs(b.x - a.x)) s.steep.push_back(static_cast<uint32_t>(i));
    }
    if (s.steep.empty()) return true;
    const bool all = arrProbedPoints(s, arm);
    points.resize(s.probed.size());
    for (std::size_t k = 0; k < s.probed.size(); ++k)
        points[k] = {arr.points[s.probed[k]].y, -arr.points[s.probed[k]].x};
    for (std::size_t k = 0; k < s.steep.size(); ++k) {
        const ArrPiece& piece = arr.pieces[s.steep[k]];
        edges[k] = all ? RI_SimpleSweep::Edge{piece.a, piece.b}
                       : RI_SimpleSweep::Edge{s.probedAt[piece.a], s.probedAt[piece.b]};
    }
    // Their meetings are found above.
    ArrMeetings turned(nullptr, s.takers, s.steep.data(), all ? nullptr : s.probed.data(), false);
    s.sweep->run(points.data(), s.probed.size(), edges.data(), s.steep.size(), turned, arm);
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

// Per point, the pieces from it (`firstAt` into `piecesAt`), and then, for
// every two points within an arm of each other, each point with the pieces
// from the other as takers. The cells are wider than an arm: two points
// within an arm lie in one cell or in cells side by side. (Clustering
// sorted the same points, unless it merged some.)
void arrNearTakers(SimpleScratch& s, double arm) {
    Arrangement& arr = s.arr;
    const std::size_t np = arr.points.size();
    const std::size_t ne = arr.pieces.size();
    std::vector<uint32_t>& first = s.firstAt;
    std::vector<uint32_t>& at = s.piecesAt;
    first.assign(np + 1, 0);
    for (const ArrPiece& e : arr.pieces) {
        ++first[e.a + 1];
        ++first[e.b + 1];
    }
    for (std::size_t p = 0; p < np; ++p) first[p + 1] += first[p];
    at.resize(2 * ne);
    s.fill.assign(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < ne; ++i) {
        at[s.fill[arr.pieces[i].a]++] = static_cast<uint32_t>(i);
        at[s.fill[arr.pieces[i].b]++] = static_cast<uint32_t>(i);
    }
    if (arr.near2.madeFor != np) arr.near2.make(arr.points, arrGridCell(arr.near));
    arr.near2.each([&](uint32_t p, uint32_t q) {
        const ArrPoint& o = arr.points[p];
        const ArrPoint& r = arr.points[q];
        if (std::fabs(r.x - o.x) > arm || std::fabs(r.y - o.y) > arm) return;
        for (uint32_t k = first[q]; k < first[q + 1]; ++k) s.takers.emplace_back(at[k], p);
        for (uint32_t k = first[p]; k < first[p + 1]; ++k) s.takers.emplace_back(at[k], q);
    });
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

// The pieces that meet, and the pieces that may pass within reach of a
// point (ri_passesNear: within a hair of the square of half-side near about
// it), are found by the sweep. A piece that meets the square of half-side r
// about a point has an end within 2r of it (across x and y), or crosses the
// point's vertical or horizontal arm of half-length 2r, and one that crosses
// only the horizontal arm is steep (it rises at least as far as it runs): a
// piece that crosses neither arm's middle half only cuts a corner of the
// square, and its line then crosses the vertical arm if it runs at least as
// far as it rises, else the horizontal one; with its ends beyond 2r the
// piece covers those crossings. So the sweep probes every point's vertical
// arm, and the steep pieces' sweep its horizontal one, and the cells of
// points find the ends. With r twice near or a little more, the pieces in
// reach are among those found; ri_passesNear then tells.
//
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

// The pieces that meet (and, with an arm, those that pass near a point),
// with the pieces along one line first cut at each other's ends in one step
// (arrResolveRuns), which makes no point and moves none.
void arrMeetingsOfPieces(SimpleScratch& s, double arm) {
    if (!arrFindMeetings(s, arm, true)) {
        arrResolveRuns(s);
        arrFindMeetings(s, arm, false);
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
    const double arm = arrArm(arr.near);
    const std::size_t ringPoints = arr.points.size();
    const bool few = arrFew(arr, how);
    if (few)
        arrEveryPair(s, true, true);
    else
        arrMeetingsOfPieces(s, arm);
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
                arrFindMeetings(s, arm, false, false);
        }
    }
    arrNearTakers(s, arm);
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

// --- the faces of a plane graph of the arrangement's points, and which of
// them the ring encloses.

uint32_t halfFrom(const std::vector<ArrPiece>& pieces, uint32_t h) {
    return h % 2 == 0 ? pieces[h / 2].a : pieces[h / 2].b;
}
uint32_t halfTo(const std::vector<ArrPiece>& pieces, uint32_t h) { return halfFrom(pieces, h ^ 1u); }

// The half-edge after h around its face (the face on the left): at h's end,
// the next leaving half-edge clockwise from the way back.
uint32_t halfNext(const std::vector<ArrPiece>& pieces, const ArrFaces& f, uint32_t h) {
    const uint32_t back = h ^ 1u;
    const uint32_t v = halfFrom(pieces, back);
    const uint32_t begin = f.first[v];
    const uint32_t count = f.first[v + 1] - begin;
    const uint32_t k = f.rank[back] - begin;
    return f.out[begin + (k + count - 1) % count];
}

// Orders the half-edges around every point by angle, exactly: first those
// pointing up or along +x (a half turn from +x), then the others, and within
// a half turn by side.
void arrOrderAround(const std::vector<ArrPoint>& points, const std::vector<ArrPiece>& pieces, ArrFaces& f,
                    std::vector<uint32_t>& fill) {
    const std::size_t np = points.size();
    const auto halves = static_cast<uint32_t>(2 * pieces.size());
    f.first.assign(np + 1, 0);
    for (uint32_t h = 0; h < halves; ++h) ++f.first[halfFrom(pieces, h) + 1];
    for (std::size_t p = 0; p < np; ++p) f.first[p + 1] += f.first[p];
    f.out.resize(halves);
    fill.assign(f.first.begin(), f.first.end() - 1);
    for (uint32_t h = 0; h < halves; ++h) f.out[fill[halfFrom(pieces, h)]++] = h;
    for (std::size_t p = 0; p < np; ++p) {
        const ArrPoint& o = points[p];
        auto upper = [&](uint32_t h) {
            const ArrPoint& q = points[halfTo(pieces, h)];
            return q.y > o.y || (q.y == o.y && q.x > o.x);
        };
        std::sort(f.out.begin() + f.first[p], f.out.begin() + f.first[p + 1], [&](uint32_t g, uint32_t h) {
            const bool ug = upper(g);
            const bool uh = upper(h);
            if (ug != uh) return ug;
            return arrTurn(o, points[halfTo(pieces, g)], points[halfTo(pieces, h)]) > 0;
        });
    }
    f.rank.resize(halves);
    for (uint32_t k = 0; k < halves; ++k) f.rank[f.out[k]] = k;
}

// Numbers the cycles of half-edges (each a walk round one side of a face)
// and answers how many there are.
uint32_t arrNumberCycles(const std::vector<ArrPiece>& pieces, ArrFaces& f) {
    const auto halves = static_cast<uint32_t>(2 * pieces.size());
    f.face.assign(halves, kNone);
    uint32_t cycles = 0;
    for (uint32_t h = 0; h < halves; ++h) {
        if (f.face[h] != kNone) continue;
        for (uint32_t g = h; f.face[g] == kNone; g = halfNext(pieces, f, g)) f.face[g] = cycles;
        ++cycles;
    }
    return cycles;
}

// Numbers the faces of the arrangement (every face of a connected plane
// graph is one cycle) and finds which of them the ring encloses an odd
// number of times: the outside does not; crossing a piece the ring runs
// along an odd number of times changes the answer. Answers false if the
// ring's runs do not add up (which a closed ring cannot do).
bool arrFindFaces(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    ArrFaces& f = s.faces;
    const auto halves = static_cast<uint32_t>(2 * arr.pieces.size());
    const uint32_t faces = arrNumberCycles(arr.pieces, f);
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
    std::vector<uint32_t>& stack = s.stack;
    stack.clear();
    const uint32_t outside = f.face[f.out[f.first[low + 1] - 1]];
    f.odd[outside] = 0;
    stack.push_back(outside);
    // Each face's half-edges, found by a walk per face from any of them.
    std::vector<uint32_t>& start = s.start;
    start.assign(faces, kNone);
    for (uint32_t h = 0; h < halves; ++h)
        if (start[f.face[h]] == kNone) start[f.face[h]] = h;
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
            h = halfNext(arr.pieces, f, h);
        } while (h != start[face]);
    }
    return consistent;
}

// --- the rings traced from the faces.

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

// Adds the ring through the points of `loop`, in order, to rets, unless it
// encloses nothing.
void simpleEmitRing(const Arrangement& arr, const uint32_t* loop, std::size_t size, util::RIList_RI_GeomVert* rets) {
    RI_GeomVert* last = nullptr;
    for (std::size_t k = 0; k < size; ++k) {
        const ArrPoint& p = arr.points[loop[k]];
        RI_GeomVert* g = RI_GeomVert::get(p.x, p.y);
        g->forced = p.forced;
        last = ri_ringAppend(last, g);
    }
    const SimpleRingArea area = simpleRingArea(last);
    if (area.none) {
        simpleReleaseRing(last);
        return;
    }
    if (area.twice < 0) ri_ringReverse(last);
    rets->add(last);
}

// The points of the cycle of half-edge h of a plane graph, into `points`.
void simpleWalk(SimpleScratch& s, const std::vector<ArrPiece>& pieces, const ArrFaces& f, uint32_t h) {
    s.points.clear();
    uint32_t g = h;
    do {
        s.points.push_back(halfFrom(pieces, g));
        g = halfNext(pieces, f, g);
    } while (g != h);
}

// Whether the outline of some face that the ring encloses passes twice
// through one point.
bool simpleFacesTouch(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    const ArrFaces& f = s.faces;
    s.seen.assign(arr.points.size(), 0);
    s.walk = 0;
    for (uint32_t face = 0; face < f.odd.size(); ++face) {
        if (f.odd[face] != 1) continue;
        ++s.walk;
        const uint32_t h = s.start[face];
        uint32_t g = h;
        do {
            const uint32_t from = halfFrom(arr.pieces, g);
            if (s.seen[from] == s.walk) return true;
            s.seen[from] = s.walk;
            g = halfNext(arr.pieces, f, g);
        } while (g != h);
    }
    return false;
}

// Every face that the ring encloses, as traced: each passes through each
// point once.
void simpleEmitFaces(SimpleScratch& s, util::RIList_RI_GeomVert* rets) {
    const ArrFaces& f = s.faces;
    for (uint32_t face = 0; face < f.odd.size(); ++face) {
        if (f.odd[face] != 1) continue;
        simpleWalk(s, s.arr.pieces, f, s.start[face]);
        simpleEmitRing(s.arr, s.points.data(), s.points.size(), rets);
    }
}

// Calls f with each loop of the walk in `points`: the walk is cut at every
// point it comes to again, each part between two visits a loop of its own
// (the innermost first), so that every loop passes through each point once.
template <class F>
void simpleSplitLoops(SimpleScratch& s, F f) {
    std::vector<uint32_t>& loop = s.loop;
    loop.clear();
    for (const uint32_t p : s.points) {
        if (s.onLoop[p] == kNone) {
            s.onLoop[p] = static_cast<uint32_t>(loop.size());
            loop.push_back(p);
            continue;
        }
        const uint32_t j = s.onLoop[p];
        f(loop.data() + j, loop.size() - j);
        for (std::size_t k = j + 1; k < loop.size(); ++k) s.onLoop[loop[k]] = kNone;
        loop.resize(j + 1);
    }
    f(loop.data(), loop.size());
    for (const uint32_t p : loop) s.onLoop[p] = kNone;
}

// The turn of a loop of three points or more at its least point (by x, then
// y), exactly: positive when it runs counter-clockwise. The loop passes
// through each point once and its pieces meet only at their ends, so its
// two pieces there do not run along each other. Answers the least point's
// place, and the greatest's, in `least` and `greatest`.
int simpleLoopTurn(const Arrangement& arr, const uint32_t* loop, std::size_t size, std::size_t& least,
                   std::size_t& greatest) {
    least = 0;
    greatest = 0;
    for (std::size_t k = 1; k < size; ++k) {
        if (arrBefore(arr.points[loop[k]], arr.points[loop[least]])) least = k;
        if (arrBefore(arr.points[loop[greatest]], arr.points[loop[k]])) greatest = k;
    }
    const ArrPoint& before = arr.points[loop[(least + size - 1) % size]];
    const ArrPoint& after = arr.points[loop[(least + 1) % size]];
    return arrTurn(before, arr.points[loop[least]], after);
}

// The outlines of the faces that the ring encloses: the pieces with a
// different face on each side, one of them enclosed. A piece with one face
// on both sides hangs in it (a slit run along twice, a spike) and bounds
// nothing.
void simpleOutlines(SimpleScratch& s) {
    const Arrangement& arr = s.arr;
    const ArrFaces& f = s.faces;
    s.walls.clear();
    s.wallFace.clear();
    for (std::size_t i = 0; i < arr.pieces.size(); ++i) {
        const uint32_t left = f.face[2 * i];
        const uint32_t right = f.face[2 * i + 1];
        if (left == right || (f.odd[left] != 1 && f.odd[right] != 1)) continue;
        s.walls.push_back(arr.pieces[i]);
        s.wallFace.push_back(left);
        s.wallFace.push_back(right);
    }
    arrOrderAround(arr.points, s.walls, s.wallOrder, s.fill);
}

// Calls f(points of the loop, size, face) for each loop of each cycle of
// the outlines round a face that the ring encloses.
template <class F>
void simpleEachLoop(SimpleScratch& s, F f) {
    const uint32_t cycles = arrNumberCycles(s.walls, s.wallOrder);
    s.done.assign(cycles, 0);
    for (uint32_t h = 0; h < s.wallOrder.face.size(); ++h) {
        const uint32_t cycle = s.wallOrder.face[h];
        if (s.done[cycle]) continue;
        s.done[cycle] = 1;
        const uint32_t face = s.wallFace[h];
        if (s.faces.odd[face] != 1) continue;
        simpleWalk(s, s.walls, s.wallOrder, h);
        simpleSplitLoops(s, [&f, face](const uint32_t* loop, std::size_t size) { f(loop, size, face); });
    }
}

// The holes of the enclosed faces: each loop of a face's outline that runs
// clockwise (the face lies outside it), by its leftmost and its rightmost
// point.
void simpleFindHoles(SimpleScratch& s) {
    s.leftmost.clear();
    s.rightmost.clear();
    simpleEachLoop(s, [&s](const uint32_t* loop, std::size_t size, uint32_t face) {
        std::size_t least;
        std::size_t greatest;
        if (size < 3 || simpleLoopTurn(s.arr, loop, size, least, greatest) >= 0) return;
        s.leftmost.push_back({loop[least], face});
        s.rightmost.push_back({loop[greatest], face});
    });
    std::sort(s.leftmost.begin(), s.leftmost.end());
    std::sort(s.rightmost.begin(), s.rightmost.end());
}

// The sweep over the outlines that joins each hole to the outline around it
// (simpleJoinHoles). Below each outline piece in the sweep's order lies a
// gap up to the next one; each keeps the last point seen in it, its
// helper: a point of an outline piece that bounds the gap, or one inside
// it. No point lies in the gap between the helper and the sweep line, and
// the pieces bounding it there are the same two, so the segment from the
// helper to the next point seen there crosses no outline.
class SimpleHoleCuts final : public RI_SimpleSweep::Meetings {
public:
    explicit SimpleHoleCuts(SimpleScratch& s) : s_(s) {}
    // Outline pieces meet only at their ends, where they are not told.
    bool meet(uint32_t, uint32_t) override {
        crossed = true;
        return true;
    }
    void beneath(uint32_t point, uint32_t edge) override;
    // Two pieces met: the arrangement was no plane graph.
    bool crossed = false;

private:
    // The face of the gap below a piece: on the left of its way back, from
    // its greater end to its lesser.
    uint32_t faceBelow(uint32_t wall) const {
        const ArrPiece& w = s_.walls[wall];
        const bool aFirst = arrBefore(s_.arr.points[w.a], s_.arr.points[w.b]);
        return s_.wallFace[2 * wall + (aFirst ? 1 : 0)];
    }
    void cut(uint32_t from, uint32_t to, uint32_t face) {
        s_.holeCuts.push_back({std::min(from, to), std::max(from, to), 0});
        s_.holeCutFace.push_back(face);
    }
    static bool wants(const std::vector<HoleEnd>& ends, uint32_t point, uint32_t face) {
        return std::binary_search(ends.begin(), ends.end(), HoleEnd{point, face});
    }
    SimpleScratch& s_;
};

// At point p: a hole's rightmost point waiting in a gap that p bounds is
// joined to p (the gap's next point); the leftmost point of a hole, which
// opens a gap inside the gap of its face, is joined to that gap's helper;
// p is then the helper of every gap it bounds, and a hole's rightmost point
// where pieces only end waits in the gap they close into.
void SimpleHoleCuts::beneath(uint32_t p, uint32_t above) {
    const std::vector<ArrPoint>& points = s_.arr.points;
    const ArrFaces& f = s_.wallOrder;
    bool ends = false;
    bool starts = false;
    for (uint32_t k = f.first[p]; k < f.first[p + 1]; ++k) {
        const uint32_t h = f.out[k];
        const uint32_t wall = h / 2;
        if (!arrBefore(points[halfTo(s_.walls, h)], points[p])) {
            starts = true;
            s_.helper[wall] = p;
            s_.pending[wall] = kNone;
        } else {
            ends = true;
            if (s_.pending[wall] != kNone) cut(s_.pending[wall], p, faceBelow(wall));
        }
    }
    // With no piece above, p lies in the outside, which the ring does not
    // enclose.
    if (above == RI_SimpleSweep::kNoEdge) return;
    const uint32_t face = faceBelow(above);
    bool joined = false;
    if (s_.pending[above] != kNone) {
        cut(s_.pending[above], p, face);
        joined = true;
    }
    if (!ends && !joined && wants(s_.leftmost, p, face)) cut(s_.helper[above], p, face);
    s_.helper[above] = p;
    s_.pending[above] = !starts && wants(s_.rightmost, p, face) ? p : kNone;
}

// The faces whose outlines pass twice through a point, split into simple
// rings. A face's outline is its loops, each through every point once (the
// slits and spikes that hang in the face left out): those that run
// counter-clockwise bound it, the others are its holes. Each hole is joined
// to the outline around it by a cut from its leftmost point to the left
// and one from its rightmost point to the right (found by one sweep over the
// outlines, SimpleHoleCuts), unless another loop goes on from that point on
// that side, which joins it there already. Every hole is then joined both
// ways to loops that reach further out, and the outer loop closes both
// ways, so no cut hangs in a face: the outlines and the cuts bound faces
// whose loops all run counter-clockwise, and they are the pieces. Answers
// false when outline pieces met (no plane graph).
bool simpleJoinHoles(SimpleScratch& s, util::RIList_RI_GeomVert* rets) {
    const Arrangement& arr = s.arr;
    s.onLoop.assign(arr.points.size(), kNone);
    simpleOutlines(s);
    simpleFindHoles(s);
    bool crossed = false;
    if (!s.leftmost.empty()) {
        s.holeCuts.clear();
        s.holeCutFace.clear();
        s.helper.assign(s.walls.size(), kNone);
        s.pending.assign(s.walls.size(), kNone);
        s.sweepPoints.resize(arr.points.size());
        for (std::size_t p = 0; p < arr.points.size(); ++p) s.sweepPoints[p] = {arr.points[p].x, arr.points[p].y};
        s.sweepEdges.resize(s.walls.size());
        for (std::size_t i = 0; i < s.walls.size(); ++i) s.sweepEdges[i] = {s.walls[i].a, s.walls[i].b};
        SimpleHoleCuts cuts(s);
        s.sweep->run(s.sweepPoints.data(), arr.points.size(), s.sweepEdges.data(), s.walls.size(), cuts);
        crossed = cuts.crossed;
        for (std::size_t k = 0; k < s.holeCuts.size(); ++k) {
            s.walls.push_back(s.holeCuts[k]);
            s.wallFace.push_back(s.holeCutFace[k]);
            s.wallFace.push_back(s.holeCutFace[k]);
        }
        arrOrderAround(arr.points, s.walls, s.wallOrder, s.fill);
    }
    simpleEachLoop(s, [&s, rets](const uint32_t* loop, std::size_t size, uint32_t) {
        std::size_t least;
        std::size_t greatest;
        // Two points: a cut or piece run both ways, which encloses nothing.
        // A loop that runs clockwise would bound a hole left unjoined (none
        // is, see above): what it bounds is no piece of the face.
        if (size < 3) return;
        const int turn = simpleLoopTurn(s.arr, loop, size, least, greatest);
        assert(turn > 0);
        if (turn > 0) simpleEmitRing(s.arr, loop, size, rets);
    });
    return !crossed;
}

}  // namespace

core::Ref<util::RIList_RI_GeomVert> RI_Simple::decompose(const RI_GeomVert* poly, util::RIList_RI_GeomVert* given,
                                                         Meetings how, const char** why, std::size_t* narrow) {
    core::Ref<util::RIList_RI_GeomVert> rets(given);
    if (!rets) rets = core::make<util::RIList_RI_GeomVert>();
    // The arrangement of the ring's edges: one point per position (points a
    // hair apart are one, RI_RingTolerance.h), every edge cut at each point
    // where another edge crosses, touches or runs along it, or that it
    // passes through by the same rule, so that no two pieces meet but at
    // common ends (decided exactly, RI_Orient.h; see arrSettle). Its faces that the ring
    // winds round an odd number of times are what it encloses by the
    // even-odd rule; each is traced with it on its left (counter-clockwise,
    // y up), and one whose outline passes twice through a point is split
    // into simple rings.
    SimpleScratch& s = simpleScratch();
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
    bool plane = arr.plane;
    if (simpleFacesTouch(s))
        plane = simpleJoinHoles(s, rets.get()) && plane;
    else
        simpleEmitFaces(s, rets.get());
    // Where the pieces are a plane graph, every ring is simple: it runs
    // along pieces and cuts that meet only at their ends, through each
    // point once. Otherwise (pieces that a cut bent crossed, or the test of
    // every pair found the meetings) each ring is held to that, and one that is not simple is left out, with the
    // trace line.
    // With `narrow`, a ring narrower than the rule is left out too, and
    // counted.
    bool dropped = false;
    if (narrow) *narrow = 0;
    util::RINode_RI_GeomVert* pre = nullptr;
    for (util::RINode_RI_GeomVert* n = rets->head; n && n != before;) {
        RI_GeomVert* ring = n->elt.get();
        assert(!plane || (ring->next != ring->prev && isSimpleRing(ring)));
        const bool simple = plane || (ring->next != ring->prev && isSimpleRing(ring));
        const bool thin = simple && narrow && ri_pieceNarrow(ring, arr.near);
        if (simple && !thin) {
            pre = n;
            n = n->next;
            continue;
        }
        if (thin)
            ++*narrow;
        else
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
