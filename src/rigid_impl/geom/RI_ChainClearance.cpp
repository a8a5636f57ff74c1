#include "rigid_impl/geom/RI_ChainClearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rigid_impl/geom/RI_ClearanceChecks.h"

namespace rigid_impl::geom {

namespace {

using Point = RI_ChainClearance::Point;

// The coordinate the chains run along, and the way a step along it goes.
template <bool Across>
double along(const Point& p) {
    return Across ? p.y : p.x;
}

inline int way(double from, double to) { return to > from ? 1 : (to < from ? -1 : 0); }

}  // namespace

template <bool Across>
bool RI_ChainClearance::makeChains(const Point* points, std::size_t count) {
    chains_.clear();
    auto stepWay = [&](std::size_t k) {
        return way(along<Across>(points[k]), along<Across>(points[k + 1 == count ? 0 : k + 1]));
    };
    // The way of the last edge that goes any way, so that the first edge
    // that turns from it starts a chain.
    int last = 0;
    for (std::size_t k = count; k-- > 0 && last == 0;) last = stepWay(k);
    if (last == 0) return false;
    std::size_t start = 0;
    while (stepWay(start) == 0 || stepWay(start) == last) {
        if (stepWay(start) != 0) last = stepWay(start);
        ++start;
    }
    // From there, each edge that turns against the chain's way starts the
    // next; an edge across the chains' axis belongs to the chain it ends.
    int current = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t k = start + n < count ? start + n : start + n - count;
        const int w = stepWay(k);
        if (w != 0 && w != current) {
            chains_.push_back({static_cast<uint32_t>(k), 0, w > 0, 0, 0});
            current = w;
        }
        ++chains_.back().count;
    }
    for (Chain& c : chains_) {
        const std::size_t end = (c.first + c.count) % count;
        const double from = along<Across>(points[c.first]);
        const double to = along<Across>(points[end]);
        c.low = std::min(from, to);
        c.high = std::max(from, to);
    }
    return true;
}

template <bool Across>
bool RI_ChainClearance::clearAlong(const Point* points, std::size_t count, double reach) {
    if (!makeChains<Across>(points, count)) return false;
    // The edge t of a chain in order along the axis, and its range there.
    auto edgeOf = [count](const Chain& c, std::size_t t) {
        const std::size_t k = c.forwards ? c.first + t : c.first + c.count - 1 - t;
        return static_cast<uint32_t>(k < count ? k : k - count);
    };
    auto low = [&](uint32_t k) {
        return std::min(along<Across>(points[k]), along<Across>(points[k + 1 == count ? 0 : k + 1]));
    };
    auto high = [&](uint32_t k) {
        return std::max(along<Across>(points[k]), along<Across>(points[k + 1 == count ? 0 : k + 1]));
    };
    // A few passes over the ring; past that, the full search is the faster
    // way to the answer.
    std::size_t work = 0;
    const std::size_t budget = 8 * count + 1024;
    // Two chains whose ranges come within reach, merged as two sorted
    // lists: each edge of one with the edges of the other whose ranges come
    // within reach of its own.
    auto walk = [&](const Chain& p, const Chain& q) {
        // The first edge of p that reaches q's range (their highs rise
        // along the chain).
        std::size_t t = 0;
        std::size_t first = p.count;
        while (t < first) {
            const std::size_t mid = t + (first - t) / 2;
            if (high(edgeOf(p, mid)) < q.low - reach)
                t = mid + 1;
            else
                first = mid;
        }
        std::size_t from = 0;
        for (; t < p.count; ++t) {
            const uint32_t a = edgeOf(p, t);
            const double aLow = low(a);
            if (aLow > q.high + reach) break;
            while (from < q.count && high(edgeOf(q, from)) < aLow - reach) {
                ++from;
                ++work;
            }
            const double reachTo = high(a) + reach;
            for (std::size_t u = from; u < q.count; ++u) {
                const uint32_t b = edgeOf(q, u);
                if (low(b) > reachTo) break;
                if (++work > budget || !ri_edgesApart(points, count, a, b, reach)) return false;
            }
            if (++work > budget) return false;
        }
        return true;
    };
    // The chains whose ranges come within reach of each other's, found in
    // order of where they start. Where chains lie nested many deep (the
    // arms of a spiral), every two of them would be walked over their
    // overlap, which the full search is quicker at. That is told first, as
    // it is the quickest to tell.
    byLow_.resize(chains_.size());
    for (std::size_t c = 0; c < chains_.size(); ++c) byLow_[c] = static_cast<uint32_t>(c);
    std::sort(byLow_.begin(), byLow_.end(), [this](uint32_t a, uint32_t b) { return chains_[a].low < chains_[b].low; });
    const std::size_t mostPairs = 4 * chains_.size() + 16;
    open_.clear();
    pairs_.clear();
    for (const uint32_t c : byLow_) {
        std::size_t kept = 0;
        for (const uint32_t o : open_) {
            if (chains_[o].high + reach < chains_[c].low) continue;
            open_[kept++] = o;
            pairs_.push_back({o, c});
        }
        if (pairs_.size() > mostPairs) return false;
        open_.resize(kept);
        open_.push_back(c);
    }
    // Along the ring: every edge longer than reach, and no point within
    // reach of the edge beyond its neighbour.
    if (!ri_clearAlongRing(points, count, reach)) return false;
    // Each chain along itself: each edge with the later ones that reach
    // back within reach of it.
    for (const Chain& c : chains_) {
        for (std::size_t t = 0; t < c.count; ++t) {
            const uint32_t a = edgeOf(c, t);
            const double reachTo = high(a) + reach;
            for (std::size_t u = t + 1; u < c.count; ++u) {
                const uint32_t b = edgeOf(c, u);
                if (low(b) > reachTo) break;
                if (++work > budget || !ri_edgesApart(points, count, a, b, reach)) return false;
            }
        }
    }
    // And every two chains side by side.
    for (const auto& [o, c] : pairs_)
        if (!walk(chains_[o], chains_[c])) return false;
    return true;
}

bool RI_ChainClearance::clear(const Point* points, std::size_t count, double reach) {
    if (count < 4 || !(reach > 0) || !std::isfinite(reach)) return false;
    // The turns across x and across y, each of which starts a chain. Where
    // the chains are many, walking them costs about as much as the full
    // search.
    std::size_t turnsX = 0;
    std::size_t turnsY = 0;
    // The ways of the last edges that go any way across x and across y: the
    // first edge that turns from them starts a chain.
    int wayX = 0;
    int wayY = 0;
    for (std::size_t k = count; k-- > 0 && (wayX == 0 || wayY == 0);) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == count ? 0 : k + 1];
        if (wayX == 0) wayX = way(p.x, q.x);
        if (wayY == 0) wayY = way(p.y, q.y);
    }
    for (std::size_t k = 0; k < count; ++k) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == count ? 0 : k + 1];
        const int wx = way(p.x, q.x);
        const int wy = way(p.y, q.y);
        turnsX += wx != 0 && wx != wayX;
        turnsY += wy != 0 && wy != wayY;
        if (wx != 0) wayX = wx;
        if (wy != 0) wayY = wy;
    }
    const std::size_t few = count / 8 + 2;
    if (std::min(turnsX, turnsY) > few) return false;
    return turnsX <= turnsY ? clearAlong<false>(points, count, reach) : clearAlong<true>(points, count, reach);
}

}  // namespace rigid_impl::geom
