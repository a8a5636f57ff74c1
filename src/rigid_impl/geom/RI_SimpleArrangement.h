#pragma once
// The arrangement behind RI_Simple::decompose, shared by its stages: the
// records and scratch below; the settling of the ring's pieces into pieces
// that meet only at their ends (RI_SimpleSettle.cpp); the faces those
// bound and which of them the ring encloses (RI_SimpleFaces.cpp); and the
// simple rings traced from the enclosed faces (RI_SimpleRings.cpp).
// RI_Simple.cpp holds the simplicity test and the decomposition's steps in
// order. Internal to the toolkit; every name lives in `simple_arr`.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "../util/RIList.h"
#include "RI_CellPairs.h"
#include "RI_NearSearch.h"
#include "RI_Orient.h"
#include "RI_QuickClearance.h"
#include "RI_Simple.h"
#include "RI_SimpleSweep.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

namespace simple_arr {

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

struct Arrangement {
    std::vector<ArrPoint> points;
    std::vector<ArrPiece> pieces;
    double near = 0;
    // The settled pieces meet only at common ends, as the last sweep found
    // (see arrSettle).
    bool plane = false;
    // Whether the rings traced leave out those narrower than the rule, and
    // how many they left out.
    bool leaveNarrow = false;
    std::size_t narrowLeftOut = 0;
    // Per piece, the points to cut it at.
    std::vector<std::pair<uint32_t, uint32_t>> cuts;
    // The points by the near search's cells (RI_NearSearch::cellSide: a
    // query of an arm's reach looks at four cells or fewer, and of near's
    // reach at one or two), made when a crossing first asks for the points
    // near it, and kept as points are added.
    CellGrid grid;
    bool gridMade = false;
    // The points sorted by the same cells, for the points near each other.
    RI_CellPairs near2;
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
    // The search for pieces that meet or pass near a point.
    RI_NearSearch search;
    // The simplicity test.
    std::vector<RI_Simple::RingPoint> ring;
    std::vector<FewEdge> fewEdges;
    std::vector<RI_SimpleSweep::Edge> ringEdges;
    // The quick proofs that a ring keeps clear of itself, and its points.
    RI_QuickClearance clearance;
    std::vector<RI_SimpleSweep::Point> clearPoints;
    // The arrangement and its settling.
    Arrangement arr;
    std::vector<uint32_t> cluster;  // per vertex: the earliest vertex within reach
    std::vector<uint32_t> kept;     // per vertex: its point
    std::vector<uint32_t> bucket;
    std::vector<ArrPiece> sorted;
    std::vector<RI_SimpleSweep::Point> sweepPoints;
    std::vector<RI_SimpleSweep::Edge> sweepEdges;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;   // pieces that meet
    std::vector<std::pair<uint32_t, uint32_t>> takers;  // a piece and a point it may pass within reach of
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

// The one scratch of the simplicity test and the decomposition.
SimpleScratch& simpleScratch();

inline int arrTurn(const ArrPoint& p, const ArrPoint& q, const ArrPoint& r) {
    return ri_orientSign(p.x, p.y, q.x, q.y, r.x, r.y);
}

inline bool arrWithin(const ArrPoint& a, const ArrPoint& b, const ArrPoint& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether p comes before q by x, then y: the sweep's order of positions.
inline bool arrBefore(const ArrPoint& p, const ArrPoint& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

inline uint32_t halfFrom(const std::vector<ArrPiece>& pieces, uint32_t h) {
    return h % 2 == 0 ? pieces[h / 2].a : pieces[h / 2].b;
}
inline uint32_t halfTo(const std::vector<ArrPiece>& pieces, uint32_t h) { return halfFrom(pieces, h ^ 1u); }

// The half-edge after h around its face (the face on the left): at h's end,
// the next leaving half-edge clockwise from the way back.
inline uint32_t halfNext(const std::vector<ArrPiece>& pieces, const ArrFaces& f, uint32_t h) {
    const uint32_t back = h ^ 1u;
    const uint32_t v = halfFrom(pieces, back);
    const uint32_t begin = f.first[v];
    const uint32_t count = f.first[v + 1] - begin;
    const uint32_t k = f.rank[back] - begin;
    return f.out[begin + (k + count - 1) % count];
}

// The stages (see above), in the order the decomposition takes them.
void arrFromRing(SimpleScratch& s, const RI_GeomVert* poly);
void arrSettle(SimpleScratch& s, RI_Simple::Meetings how);
void arrOrderAround(const std::vector<ArrPoint>& points, const std::vector<ArrPiece>& pieces, ArrFaces& f,
                    std::vector<uint32_t>& fill);
uint32_t arrNumberCycles(const std::vector<ArrPiece>& pieces, ArrFaces& f);
bool arrFindFaces(SimpleScratch& s);
bool simpleFacesTouch(SimpleScratch& s);
void simpleEmitFaces(SimpleScratch& s, util::RIList_RI_GeomVert* rets);
bool simpleJoinHoles(SimpleScratch& s, util::RIList_RI_GeomVert* rets);
void simpleReleaseRing(RI_GeomVert* s);

}  // namespace simple_arr

}  // namespace rigid_impl::geom
