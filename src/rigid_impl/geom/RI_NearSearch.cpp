#include "rigid_impl/geom/RI_NearSearch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_RingTolerance.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace rigid_impl::geom {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// The sweep's word, told on: meetings as they are, and each edge that the
// sweep finds beside a point's arm only if it passes within near of it.
class NearSweep final : public RI_SimpleSweep::Meetings {
public:
    NearSweep(RI_NearSearch::Found& found, const RI_NearSearch::Point* points, const RI_NearSearch::Edge* edges,
              double near, bool meetings, const uint32_t* edgeOf, const uint32_t* pointOf)
        : found_(found),
          points_(points),
          edges_(edges),
          near_(near),
          meetings_(meetings),
          edgeOf_(edgeOf),
          pointOf_(pointOf) {}
    bool meet(uint32_t a, uint32_t b) override { return !meetings_ || found_.meet(a, b); }
    bool along(uint32_t a, uint32_t b) override { return !meetings_ || found_.along(a, b); }
    bool endsAt(std::size_t count) override { return !meetings_ || found_.endsAt(count); }
    void passes(uint32_t edge, uint32_t point) override {
        const uint32_t e = edgeOf_ ? edgeOf_[edge] : edge;
        const uint32_t p = pointOf_ ? pointOf_[point] : point;
        const RI_NearSearch::Edge& ends = edges_[e];
        if (p == ends.a || p == ends.b) return;
        const RI_NearSearch::Point& a = points_[ends.a];
        const RI_NearSearch::Point& b = points_[ends.b];
        const RI_NearSearch::Point& q = points_[p];
        if (ri_passesNear(a.x, a.y, b.x, b.y, q.x, q.y, near_)) found_.near(e, p);
    }

private:
    RI_NearSearch::Found& found_;
    const RI_NearSearch::Point* points_;
    const RI_NearSearch::Edge* edges_;
    double near_;
    bool meetings_;
    const uint32_t* edgeOf_;
    const uint32_t* pointOf_;
};

}  // namespace

double RI_NearSearch::arm(double near) { return near > 0 ? 4 * std::exp2(std::ceil(std::log2(near))) : 0; }

double RI_NearSearch::uprightArm(double near) { return kUprightArms * arm(near); }

// Where steep edges are few, only the points within an arm of their x
// ranges (taken a little wider against rounding, as the cells are), merged
// in order of x, instead of turning every point; `probedAt_` then numbers
// them.
bool RI_NearSearch::probedPoints(const Point* points, std::size_t np, const Edge* edges, double arm) {
    probed_.clear();
    spans_.clear();
    const double wide = 1.25 * arm;
    for (const uint32_t i : steep_) {
        const double ax = points[edges[i].a].x;
        const double bx = points[edges[i].b].x;
        spans_.emplace_back(std::min(ax, bx) - wide, std::max(ax, bx) + wide);
    }
    std::sort(spans_.begin(), spans_.end());
    std::size_t merged = 0;
    for (const auto& span : spans_) {
        if (merged > 0 && span.first <= spans_[merged - 1].second)
            spans_[merged - 1].second = std::max(spans_[merged - 1].second, span.second);
        else
            spans_[merged++] = span;
    }
    spans_.resize(merged);
    probedAt_.assign(np, kNone);
    for (std::size_t p = 0; p < np; ++p) {
        const double x = points[p].x;
        auto after = std::upper_bound(spans_.begin(), spans_.end(), x,
                                      [](double v, const std::pair<double, double>& span) { return v < span.first; });
        if (after == spans_.begin() || x > (after - 1)->second) continue;
        probedAt_[p] = static_cast<uint32_t>(probed_.size());
        probed_.push_back(static_cast<uint32_t>(p));
    }
    return probed_.size() == np;
}

bool RI_NearSearch::run(const Point* points, std::size_t np, const Edge* edges, std::size_t ne, double near,
                        Found& found, bool meetings, const RI_CellPairs* cells) {
    const double reach = arm(near);
    const double tall = uprightArm(near);
    // The meetings, and the upright arms.
    NearSweep upright(found, points, edges, near, meetings, nullptr, nullptr);
    if (!sweep_->run(points, np, edges, ne, upright, tall)) return false;
    if (reach <= 0) return true;
    // The level arms, on the steep edges (those that rise more than kSteep
    // times as far as they run) turned a quarter, whose meetings are found
    // above.
    steep_.clear();
    for (std::size_t i = 0; i < ne; ++i) {
        const Point& a = points[edges[i].a];
        const Point& b = points[edges[i].b];
        if (std::fabs(b.y - a.y) > kSteep * std::fabs(b.x - a.x)) steep_.push_back(static_cast<uint32_t>(i));
    }
    if (!steep_.empty()) {
        bool all = steep_.size() * 8 >= ne;
        if (!all) all = probedPoints(points, np, edges, reach);
        const std::size_t probedCount = all ? np : probed_.size();
        turned_.resize(probedCount);
        for (std::size_t k = 0; k < probedCount; ++k) {
            const Point& p = points[all ? k : probed_[k]];
            turned_[k] = {p.y, -p.x};
        }
        turnedEdges_.resize(steep_.size());
        for (std::size_t k = 0; k < steep_.size(); ++k) {
            const Edge& e = edges[steep_[k]];
            turnedEdges_[k] = all ? e : Edge{probedAt_[e.a], probedAt_[e.b]};
        }
        NearSweep level(found, points, edges, near, false, steep_.data(), all ? nullptr : probed_.data());
        sweep_->run(turned_.data(), probedCount, turnedEdges_.data(), steep_.size(), level, reach);
    }
    // The ends: per point, the edges from it; then, for every two points
    // within a level arm of each other across x and an upright arm across y,
    // each point with the edges from the other (and the two points, where
    // they are one).
    firstAt_.assign(np + 1, 0);
    for (std::size_t i = 0; i < ne; ++i) {
        ++firstAt_[edges[i].a + 1];
        ++firstAt_[edges[i].b + 1];
    }
    for (std::size_t p = 0; p < np; ++p) firstAt_[p + 1] += firstAt_[p];
    edgesAt_.resize(2 * ne);
    fill_.assign(firstAt_.begin(), firstAt_.end() - 1);
    for (std::size_t i = 0; i < ne; ++i) {
        edgesAt_[fill_[edges[i].a]++] = static_cast<uint32_t>(i);
        edgesAt_[fill_[edges[i].b]++] = static_cast<uint32_t>(i);
    }
    if (!cells || cells->madeFor != np) {
        cells_.make(points, np, cellSide(near));
        cells = &cells_;
    }
    NearSweep ends(found, points, edges, near, false, nullptr, nullptr);
    cells->eachWithin(kEndRows, [&](uint32_t p, uint32_t q) {
        const Point& o = points[p];
        const Point& r = points[q];
        if (std::fabs(r.x - o.x) > reach || std::fabs(r.y - o.y) > tall) return;
        if (ri_samePoint(o.x, o.y, r.x, r.y, near)) found.same(p, q);
        for (uint32_t k = firstAt_[q]; k < firstAt_[q + 1]; ++k) ends.passes(edgesAt_[k], p);
        for (uint32_t k = firstAt_[p]; k < firstAt_[p + 1]; ++k) ends.passes(edgesAt_[k], q);
    });
    return true;
}

}  // namespace rigid_impl::geom
