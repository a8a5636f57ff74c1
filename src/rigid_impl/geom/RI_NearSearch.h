#pragma once
// One search for what lies near what under the rule for points a hair
// apart (RI_RingTolerance.h), over points and edges between them: every two
// edges that share a point (they cross, one passes through the other's end,
// or they run along each other), every edge that passes within `near` of a
// point that is not one of its ends (ri_passesNear), and every two points
// within `near` of each other (ri_samePoint). Each caller acts
// at a meeting in its own way: the simplicity test (near 0) stops at the
// first, the cut's fold test (RI_CutterFolds.cpp) takes any as a fold,
// the simple decomposition cuts there.
//
// Take an edge that meets the square of half-side r about a point, the point
// not one of its ends. If it rises at most s times as far as it runs, then
// where it spans the point's x it passes within r (1 + s) of the point
// there, crossing the point's upright arm of that half-length, and else its
// end nearest the point lies within r of it across x and r (1 + s) across
// y. If it is steeper, then where it spans the point's y it passes within
// r (1 + 1 / s) of the point there, crossing the level arm of that
// half-length, and else its nearest end lies within r across y and
// r (1 + 1 / s) across x. So one sweep (RI_SimpleSweep), which also finds
// every two edges that meet, probes every point's upright arm; a second,
// over the steep edges turned a quarter (exactly: x, y becomes y, -x), the
// level arms; and the points sorted by cells a few arms wide (RI_CellPairs),
// the ends. With r near, the level arm a power of two at least 4 near, s 32
// and the upright arm 16 level arms (at least 64 near, more than 33 near),
// the edges within reach are among those found, and ri_passesNear tells.
// Few edges of most rings rise 32 times as far as they run but upright ones,
// so the second sweep is short (a comb's teeth, all steep by 1 and all
// across a level sweep line at once, would take it through every edge). The
// work is (n + k) log n for k meetings, and the edges near each point.
//
// Ownership: the search keeps its sweep and its scratch, with their room,
// between runs; the points and edges are its caller's.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "RI_CellPairs.h"
#include "RI_SimpleSweep.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_NearSearch final {
public:
    using Point = RI_SimpleSweep::Point;
    using Edge = RI_SimpleSweep::Edge;

    // What the search tells of the edges, as it finds them.
    class Found {
    public:
        // Two edges share a point (as RI_SimpleSweep::Meetings::meet). A
        // pair may be told more than once. Answers false to stop.
        virtual bool meet(uint32_t a, uint32_t b) = 0;
        // Two edges run along one line (as RI_SimpleSweep::Meetings::along).
        virtual bool along(uint32_t a, uint32_t b) { return meet(a, b); }
        // How many edge ends lie at a position where edges end or start (as
        // RI_SimpleSweep::Meetings::endsAt). Answers false to stop.
        virtual bool endsAt(std::size_t count) {
            (void)count;
            return true;
        }
        // The edge passes within near of the point, which is not one of its
        // ends. May be told more than once.
        virtual void near(uint32_t edge, uint32_t point) = 0;
        // Two points lie within near of each other across x and y (one by
        // the rule, ri_samePoint), with near above 0. Told once.
        virtual void same(uint32_t p, uint32_t q) {
            (void)p;
            (void)q;
        }

    protected:
        ~Found() = default;
    };

    // The half-length of the arms each point is probed with: a power of
    // two, at least four times near (0 for near 0).
    static double arm(double near);
    // The side of the cells the points are sorted by: four arms, so that
    // two points within an arm lie in one cell or in cells side by side.
    static double cellSide(double near) { return 4 * arm(near); }

    // Tells `found` of every two edges that meet (unless `meetings` is
    // false), and, with near above 0, of every edge within `near` of a point
    // but its ends and of every two points within near of each other.
    // `cells`, when given, holds the same points sorted by cells of side
    // cellSide(near) (the search sorts them itself otherwise). Answers
    // false, having told what it found so far, when `found` stopped it.
    bool run(const Point* points, std::size_t pointCount, const Edge* edges, std::size_t edgeCount, double near,
             Found& found, bool meetings = true, const RI_CellPairs* cells = nullptr);

private:
    // How many level arms the upright arm is long, and how many times as far
    // as it runs an edge that the level arms are probed for rises at least
    // (see above: 16 arms are 64 near or more, above near (1 + 32)).
    static constexpr double kUprightArms = 16;
    static constexpr double kSteep = 32;
    // The upright arm's half-length.
    static double uprightArm(double near);
    // How many rows of cells apart two points an upright arm apart lie at
    // most: its 4 cells, and one more against the rounding of the cells.
    static constexpr int64_t kEndRows = 5;

    // The points the turned sweep probes (see run); answers whether that
    // is every point.
    bool probedPoints(const Point* points, std::size_t pointCount, const Edge* edges, double arm);

    core::Ref<RI_SimpleSweep> sweep_ = core::make<RI_SimpleSweep>();
    RI_CellPairs cells_;
    std::vector<uint32_t> steep_;
    std::vector<uint32_t> probed_;
    std::vector<uint32_t> probedAt_;
    std::vector<std::pair<double, double>> spans_;
    std::vector<Point> turned_;
    std::vector<Edge> turnedEdges_;
    std::vector<uint32_t> firstAt_;
    std::vector<uint32_t> edgesAt_;
    std::vector<uint32_t> fill_;
};

}  // namespace rigid_impl::geom
