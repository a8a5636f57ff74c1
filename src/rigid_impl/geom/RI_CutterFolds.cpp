// The cutter's one question of a ring: whether it is simple under the rule
// for points a hair apart (RI_Cutter.h).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "rigid_impl/geom/RI_Cutter.h"
#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom {

namespace {

using Point = RI_SimpleSweep::Point;
using Edge = RI_SimpleSweep::Edge;

// The half-length of the arms the sweeps probe each point with, and the
// reach of the grid: a power of two, at least four times near (see
// foldsUnderRule).
double foldArm(double near) { return 4 * std::exp2(std::ceil(std::log2(near))); }

// What the sweeps tell of a ring of `count` points, edge k from point k to
// k + 1: it folds where two edges meet (but at the vertex two neighbours
// share, which the sweep does not tell), where a position holds more than
// one vertex (more than two ends), or where an edge passes within `near` of
// a point but its own ends. `edgeOf` names the ring edge each edge the sweep
// is given stands for (null: the same).
class FoldMeetings final : public RI_SimpleSweep::Meetings {
public:
    FoldMeetings(const Point* points, std::size_t count, double near, const Edge* edgeOf)
        : _points(points), _count(count), _near(near), _edgeOf(edgeOf) {}

    bool meet(uint32_t, uint32_t) override {
        folds = true;
        return false;
    }
    bool endsAt(std::size_t count) override {
        folds = folds || count > 2;
        return !folds;
    }
    void passes(uint32_t edge, uint32_t point) override {
        const Edge e = _edgeOf ? _edgeOf[edge] : Edge{edge, edge + 1 == _count ? 0 : edge + 1};
        if (point == e.a || point == e.b) return;
        const Point& a = _points[e.a];
        const Point& b = _points[e.b];
        const Point& p = _points[point];
        folds = folds || ri_passesNear(a.x, a.y, b.x, b.y, p.x, p.y, _near);
    }

    bool folds = false;

private:
    const Point* _points;
    std::size_t _count;
    double _near;
    const Edge* _edgeOf;
};

}  // namespace

bool RI_Cutter::foldsUnderRule(std::size_t count, double near) {
    Scratch& s = scratch;
    if (!s.sweep) s.sweep = core::make<RI_SimpleSweep>();
    const RI_CutVert* work = s.work.get();
    s.points.resize(count);
    s.edges.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        s.points[k] = {work[k].posx, work[k].posy};
        s.edges[k] = {static_cast<uint32_t>(k), static_cast<uint32_t>(k + 1 == count ? 0 : k + 1)};
    }
    // An edge that passes within near of a point meets the square of
    // half-side near about it (ri_passesNear), and such an edge has an end
    // within two near of the point across x and y, or crosses the point's
    // upright arm of half-length two near, or, steep (rising at least as far
    // as it runs), its level arm: one that crosses neither arm's middle half
    // only cuts a corner of the square, and its line then crosses the
    // upright arm if it runs at least as far as it rises, else the level
    // one; with its ends beyond two near the edge covers those crossings.
    // The arms reach at least twice that, against the rounding of their
    // ends. So the first sweep, which also finds every two edges that meet,
    // probes every point's upright arm; the second, over the steep edges
    // turned a quarter (exactly: x, y becomes y, -x), every point's level
    // arm; and the grid below, the ends.
    const double arm = foldArm(near);
    return foldsBySweeps(count, near, arm) || foldsByGrid(count, near, arm);
}

bool RI_Cutter::foldsBySweeps(std::size_t count, double near, double arm) {
    Scratch& s = scratch;
    FoldMeetings meetings(s.points.data(), count, near, nullptr);
    s.sweep->run(s.points.data(), count, s.edges.data(), count, meetings, arm);
    if (meetings.folds) return true;
    s.steep.clear();
    s.turned.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Point& a = s.points[k];
        const Point& b = s.points[s.edges[k].b];
        if (std::fabs(b.y - a.y) >= std::fabs(b.x - a.x)) s.steep.push_back(s.edges[k]);
        s.turned[k] = {a.y, -a.x};
    }
    FoldMeetings turned(s.points.data(), count, near, s.steep.data());
    s.sweep->run(s.turned.data(), count, s.steep.data(), s.steep.size(), turned, arm);
    return turned.folds;
}

bool RI_Cutter::foldsByGrid(std::size_t count, double near, double arm) {
    Scratch& s = scratch;
    // The points by cells `arm` wide: two points within an arm of each
    // other, across x and y, lie in one cell or in cells side by side.
    // Points more than near apart across x or y fill a cell with at most
    // (arm / near + 1)^2 of them, one more each way against the rounding of
    // the cells' sides: a cell with more holds two that are one.
    double lowX = s.points[0].x;
    double lowY = s.points[0].y;
    for (const Point& p : s.points) {
        lowX = std::min(lowX, p.x);
        lowY = std::min(lowY, p.y);
    }
    s.cells.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        s.cells[k] = {static_cast<int64_t>(std::floor((s.points[k].x - lowX) / arm)),
                      static_cast<int64_t>(std::floor((s.points[k].y - lowY) / arm)), static_cast<uint32_t>(k)};
    using Cell = Scratch::Cell;
    auto byCell = [](const Cell& p, const Cell& q) {
        return std::tie(p.x, p.y, p.point) < std::tie(q.x, q.y, q.point);
    };
    std::sort(s.cells.begin(), s.cells.end(), byCell);
    const double full = std::pow(arm / near + 2, 2);
    auto ringEdge = [count](uint32_t k) { return Edge{k, static_cast<uint32_t>(k + 1 == count ? 0 : k + 1)}; };
    auto prior = [count](uint32_t k) { return static_cast<uint32_t>(k == 0 ? count - 1 : k - 1); };
    // Whether p and q are one, or an edge of either passes within near of
    // the other.
    auto close = [&](uint32_t p, uint32_t q) {
        const Point& a = s.points[p];
        const Point& b = s.points[q];
        if (std::fabs(a.x - b.x) > arm || std::fabs(a.y - b.y) > arm) return false;
        if (ri_samePoint(a.x, a.y, b.x, b.y, near)) return true;
        for (const auto& [from, to] : {std::pair{p, q}, std::pair{q, p}}) {
            for (const Edge e : {ringEdge(prior(from)), ringEdge(from)}) {
                if (e.a == to || e.b == to) continue;
                const Point& u = s.points[e.a];
                const Point& v = s.points[e.b];
                const Point& t = s.points[to];
                if (ri_passesNear(u.x, u.y, v.x, v.y, t.x, t.y, near)) return true;
            }
        }
        return false;
    };
    auto cellEnd = [&](std::size_t k) {
        std::size_t end = k + 1;
        while (end < count && s.cells[end].x == s.cells[k].x && s.cells[end].y == s.cells[k].y) ++end;
        return end;
    };
    for (std::size_t k = 0; k < count; k = cellEnd(k))
        if (static_cast<double>(cellEnd(k) - k) > full) return true;
    // Each point against the later ones of its cell and those of the cell
    // above and of the three to the right; those to the right start at or
    // after where they started for the cell before.
    std::size_t right = 0;
    for (std::size_t k = 0; k < count;) {
        const std::size_t end = cellEnd(k);
        const Cell& cell = s.cells[k];
        const std::size_t aboveEnd =
            end < count && s.cells[end].x == cell.x && s.cells[end].y == cell.y + 1 ? cellEnd(end) : end;
        const Cell rightLow{cell.x + 1, cell.y - 1, 0};
        while (right < count && byCell(s.cells[right], rightLow)) ++right;
        std::size_t rightEnd = right;
        while (rightEnd < count && s.cells[rightEnd].x == cell.x + 1 && s.cells[rightEnd].y <= cell.y + 1) ++rightEnd;
        for (std::size_t i = k; i < end; ++i) {
            for (std::size_t j = i + 1; j < aboveEnd; ++j)
                if (close(s.cells[i].point, s.cells[j].point)) return true;
            for (std::size_t j = right; j < rightEnd; ++j)
                if (close(s.cells[i].point, s.cells[j].point)) return true;
        }
        k = end;
    }
    return false;
}

}  // namespace rigid_impl::geom
