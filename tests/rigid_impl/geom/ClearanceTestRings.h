#pragma once
// Rings and the full search's answer for the tests of the quick proofs that
// a ring keeps clear of itself (RI_ChainClearance, RI_FanClearance,
// RI_CellClearance).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_NearSearch.h"
#include "rigid_impl/geom/RI_SimpleSweep.h"

namespace clearance_test_rings {

using rigid_impl::geom::RI_NearSearch;
using Point = rigid_impl::geom::RI_SimpleSweep::Point;
using Ring = std::vector<Point>;

// The rule the tests take: about that of a ring some ten across.
constexpr double kNear = 10 * 0x1p-46;

// `n` points anywhere in the square from -10 to 10.
inline Ring pointsAnywhere(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> anywhere(-10, 10);
    Ring ring;
    for (int k = 0; k < n; ++k) ring.push_back({anywhere(rng), anywhere(rng)});
    return ring;
}

// Small rings that come within `reach` of themselves, each in its own
// way, for every proof to leave to the search.
inline std::vector<std::pair<std::string, Ring>> comingWithinReach(double reach) {
    return {
        {"pinch", Ring{{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1 + reach / 2}}},
        {"tooth tip within reach of the base", Ring{{0, 0}, {4, 0}, {4, 2}, {2, reach / 2}, {0, 2}}},
        {"needle narrower than reach", Ring{{0, 0}, {4, 0}, {4, 1}, {8, 1 + reach / 4}, {4, 1 + reach / 2}, {0, 1}}},
        {"figure eight", Ring{{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
        {"edge shorter than reach", Ring{{0, 0}, {1, 0}, {1 + reach / 2, reach / 2}, {1, 1}, {0, 1}}},
        {"a point back on the edge before it", Ring{{0, 0}, {2, 0}, {1, 0}, {1, 1}}},
        {"triangle", Ring{{0, 0}, {1, 0}, {0, 1}}},
    };
}

// A ring of point pairs (as tests/support/physics/ToolkitRingKinds.h makes
// them) as the proofs take it.
inline Ring fromPairs(const std::vector<std::pair<double, double>>& pairs) {
    Ring ring;
    for (const auto& [x, y] : pairs) ring.push_back({x, y});
    return ring;
}

// The toolkit's rule for points a hair apart, of the ring's extent and
// magnitude (RI_RingTolerance.h).
inline double ruleOf(const Ring& ring) {
    double loX = ring[0].x;
    double hiX = loX;
    double loY = ring[0].y;
    double hiY = loY;
    for (const Point& p : ring) {
        loX = std::min(loX, p.x);
        hiX = std::max(hiX, p.x);
        loY = std::min(loY, p.y);
        hiY = std::max(hiY, p.y);
    }
    const double magnitude = std::max({-loX, hiX, -loY, hiY});
    return std::max(0x1p-46 * std::max(hiX - loX, hiY - loY), 0x1p-49 * magnitude);
}

// Whether the full search finds anything near anything in the ring.
class Anything final : public RI_NearSearch::Found {
public:
    bool meet(uint32_t, uint32_t) override {
        found = true;
        return true;
    }
    void near(uint32_t, uint32_t) override { found = true; }
    void same(uint32_t, uint32_t) override { found = true; }
    bool found = false;
};

inline bool searchFindsAnything(const Ring& ring, double near) {
    std::vector<RI_NearSearch::Edge> edges;
    for (uint32_t i = 0; i < ring.size(); ++i) edges.push_back({i, static_cast<uint32_t>((i + 1) % ring.size())});
    RI_NearSearch search;
    Anything found;
    search.run(ring.data(), ring.size(), edges.data(), edges.size(), near, found);
    return found.found;
}

// The ring turned a quarter.
inline Ring turned(Ring ring) {
    for (Point& p : ring) p = {p.y, -p.x};
    return ring;
}

// A band between two wavy chains across x from 0 to 10: the top from
// right to left, the bottom from left to right, `teeth` of the top's
// points hanging down to the bottom's height.
inline Ring band(std::mt19937& rng, int n, int teeth) {
    std::uniform_real_distribution<double> x(0.01, 9.99);
    std::uniform_real_distribution<double> wobble(-0.2, 0.2);
    std::vector<double> top(static_cast<std::size_t>(n));
    std::vector<double> bottom(static_cast<std::size_t>(n));
    for (double& v : top) v = x(rng);
    for (double& v : bottom) v = x(rng);
    std::sort(top.begin(), top.end(), std::greater<>());
    std::sort(bottom.begin(), bottom.end());
    Ring ring{{0, -1}};
    for (double v : bottom) ring.push_back({v, -1 + wobble(rng) + 0.3 * std::sin(v)});
    ring.push_back({10, -1});
    ring.push_back({10, 1});
    for (std::size_t k = 0; k < top.size(); ++k) {
        const bool tooth = teeth > 0 && k % (top.size() / static_cast<std::size_t>(teeth) + 1) == 1;
        ring.push_back({top[k], tooth ? -0.5 : 1 + wobble(rng) + 0.3 * std::cos(top[k])});
    }
    ring.push_back({0, 1});
    return ring;
}

// Vertex i moved to `by` times `near` from a point of edge j (not beside
// it), at `at` along the edge.
inline void bring(Ring& ring, std::size_t i, std::size_t j, double at, double by, double angle, double near = kNear) {
    const Point& a = ring[j];
    const Point& b = ring[(j + 1) % ring.size()];
    ring[i] = {a.x + (b.x - a.x) * at + by * near * std::cos(angle),
               a.y + (b.y - a.y) * at + by * near * std::sin(angle)};
}

// A vertex of the ring, at random, moved near an edge it is not an end of:
// two times in three by an end of the edge, else by a point along it, from
// onto it to sixteen times `near` off.
inline void bringAnyNear(std::mt19937& rng, Ring& ring, double near) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double offsets[] = {0, 0.25, 0.5, 0.9, 1, 1.5, 2.5, 4, 16};
    const std::size_t i = rng() % ring.size();
    std::size_t j = rng() % ring.size();
    while (j == i || (j + 1) % ring.size() == i) j = rng() % ring.size();
    const int end = static_cast<int>(rng() % 3);
    const double at = end == 2 ? unit(rng) : end;
    bring(ring, i, j, at, offsets[rng() % std::size(offsets)], 2 * std::numbers::pi * unit(rng), near);
}

// The ring from its point `start` on.
inline Ring fromPoint(const Ring& ring, std::size_t start) {
    Ring from(ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end());
    from.insert(from.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(start));
    return from;
}

// A ring for a proof to be asked of, the reach it is asked with, and the
// distance the search is asked within where it proves the ring clear.
struct JudgedRing {
    Ring ring;
    double reach;
    double near;
};

// How often a proof answered each way.
struct Tally {
    std::size_t proved = 0;
    std::size_t refused = 0;
};

// Asks `proof` of the ring `make(round)` gives for each of `rounds` rounds
// and holds every ring it proves clear to the full search: one the search
// finds anything in fails the test, naming its round.
template <class Proof, class Make>
Tally judgedBySearch(Proof& proof, int rounds, Make make) {
    Tally tally;
    for (int round = 0; round < rounds; ++round) {
        const JudgedRing judged = make(round);
        if (!proof.clear(judged.ring.data(), judged.ring.size(), judged.reach)) {
            ++tally.refused;
            continue;
        }
        ++tally.proved;
        EXPECT_FALSE(searchFindsAnything(judged.ring, judged.near)) << "round " << round;
    }
    return tally;
}

}  // namespace clearance_test_rings
