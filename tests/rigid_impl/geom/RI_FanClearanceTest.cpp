#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClearanceTestRings.h"
#include "rigid_impl/geom/RI_FanClearance.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "support/FreshPhysics.h"
#include "support/physics/ToolkitRingKinds.h"

namespace ri_fan_clearance_test {

using clearance_test_rings::bring;
using clearance_test_rings::fromPairs;
using clearance_test_rings::fromPoint;
using clearance_test_rings::judgedBySearch;
using clearance_test_rings::JudgedRing;
using clearance_test_rings::pointsAnywhere;
using clearance_test_rings::searchFindsAnything;
using clearance_test_rings::Tally;
using rigid_impl::geom::RI_FanClearance;
using rigid_impl::geom::ri_orientSign;
using Point = RI_FanClearance::Point;
using Ring = std::vector<Point>;

class FanClearanceTest : public testsupport::FreshPhysics {};

// The reach the tests take: about twice the rule of a ring some ten across.
constexpr double kReach = 20 * 0x1p-46;

// A ring about (cx, cy) through points at the given angles and radii.
Ring fan(double cx, double cy, const std::vector<double>& angles, const std::vector<double>& radii) {
    Ring ring;
    for (std::size_t k = 0; k < angles.size(); ++k)
        ring.push_back({cx + radii[k] * std::cos(angles[k]), cy + radii[k] * std::sin(angles[k])});
    return ring;
}

// A star of n points about (cx, cy), at random angles and radii from 2 to
// 10; where `gap` is above 0, with a thin spike put in between two of its
// points: out to radius 5 from two points at radius 1 whose angles differ
// by gap reaches (so they lie about gap reaches apart).
Ring randomStar(std::mt19937& rng, int n, double cx, double cy, double gap) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (double& a : angles) a = 2 * std::numbers::pi * unit(rng);
    std::sort(angles.begin(), angles.end());
    std::vector<double> radii(angles.size());
    for (double& r : radii) r = 2 + 8 * unit(rng);
    if (gap > 0) {
        const std::size_t k = rng() % (angles.size() - 1);
        const double mid = (angles[k] + angles[k + 1]) / 2;
        angles.insert(angles.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                      {mid - gap * kReach / 2, mid, mid + gap * kReach / 2});
        radii.insert(radii.begin() + static_cast<std::ptrdiff_t>(k) + 1, {1, 5, 1});
    }
    return fan(cx, cy, angles, radii);
}

Ring reversed(Ring ring) {
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// Whatever the ring, a proof of clearance by reach is never given where
// the search finds anything within reach: stars about any point, either
// way round, with a spike from half a reach to many reaches thin, with a
// vertex brought near an edge, and rings of points anywhere. Both answers
// come often enough to tell.
TEST_F(FanClearanceTest, NeverProvesARingTheSearchFindsAnythingIn) {
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> size(4, 40);
    std::uniform_real_distribution<double> anywhere(-10, 10);
    std::uniform_real_distribution<double> unit(0, 1);
    const double gaps[] = {0, 0.5, 1, 1.1, 1.2, 1.3, 1.5, 2, 3, 16};
    RI_FanClearance clearance;
    const Tally tally = judgedBySearch(clearance, 3000, [&](int round) {
        Ring ring;
        if (round % 10 == 9) {
            ring = pointsAnywhere(rng, size(rng));
        } else {
            ring = randomStar(rng, size(rng), anywhere(rng), anywhere(rng), gaps[rng() % std::size(gaps)]);
            if (round % 10 == 8) {
                // A vertex moved to a few reaches off a point of an edge.
                const std::size_t i = rng() % ring.size();
                const std::size_t j = (i + 2 + rng() % (ring.size() - 3)) % ring.size();
                const double at = unit(rng);
                const double by = 4 * unit(rng);
                bring(ring, i, j, at, by, 2 * std::numbers::pi * unit(rng), kReach);
            }
            if (round % 2 == 1) ring = reversed(ring);
        }
        return JudgedRing{ring, kReach, kReach};
    });
    EXPECT_GT(tally.proved, 200u);
    EXPECT_GT(tally.refused, 200u);
}

// Rings every ray from a point inside crosses once are proved clear where
// they keep well clear of themselves, whatever their way round, their
// scale and where they lie, and however narrow the room for the centre.
TEST_F(FanClearanceTest, ProvesStarsThatKeepWellClearOfThemselves) {
    auto scaled = [](Ring ring, double by, double atx, double aty) {
        for (Point& p : ring) p = {atx + p.x * by, aty + p.y * by};
        return ring;
    };
    auto star = [](int n) { return fromPairs(ringkinds::randomStar(n)); };
    Ring spikes;
    for (int k = 0; k < 400; ++k) {
        const double a = 2 * std::numbers::pi * k / 400;
        const double r = k % 2 == 0 ? 10 : 9;
        spikes.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const std::pair<std::string, Ring> rings[] = {
        {"star of 400 spikes", spikes},
        {"the same clockwise", reversed(spikes)},
        {"random star of 20,000 points", star(20000)},
        {"random star far from the origin", scaled(star(2000), 1, 1e7, -3e7)},
        {"random star 1e-100 across", scaled(star(2000), 1e-103, 0, 0)},
        {"random star 1e100 across", scaled(star(2000), 1e97, 0, 0)},
        {"square", Ring{{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    RI_FanClearance clearance;
    for (const auto& [name, ring] : rings) {
        double extent = 0;
        for (const Point& p : ring) extent = std::max({extent, std::fabs(p.x - ring[0].x), std::fabs(p.y - ring[0].y)});
        EXPECT_TRUE(clearance.clear(ring.data(), ring.size(), 0x1p-44 * extent)) << name;
    }
}

// The centre is strictly inside every edge's half-plane, exactly, as the
// points stand: never on an edge's line, even where the room for it is a
// sliver (the spikes of a random star of many points leave it a few
// millionths of the star across).
TEST_F(FanClearanceTest, FindsACentreStrictlyInsideEveryEdge) {
    RI_FanClearance clearance;
    for (const int n : {100, 1000, 10000, 100000}) {
        Ring ring = fromPairs(ringkinds::randomStar(n, 7));
        for (const int turn : {1, -1}) {
            if (turn < 0) ring = reversed(ring);
            Point c{};
            ASSERT_TRUE(clearance.centre(ring.data(), ring.size(), turn, c)) << n;
            std::size_t off = 0;
            for (std::size_t k = 0; k < ring.size(); ++k) {
                const Point& p = ring[k];
                const Point& q = ring[(k + 1) % ring.size()];
                off += ri_orientSign(c.x, c.y, p.x, p.y, q.x, q.y) != turn;
            }
            EXPECT_EQ(off, 0u) << n << " points, turn " << turn;
        }
    }
}

// Whatever comes within reach, wherever it lies along the ring, and every
// ring that is not a fan about one point, is left to the search.
TEST_F(FanClearanceTest, LeavesToTheSearchWhatIsNotAClearFan) {
    // Twice round the origin: every edge turns the same way about it, but
    // the second lap crosses the first.
    std::vector<double> angles;
    std::vector<double> radii;
    for (int k = 0; k < 40; ++k) {
        angles.push_back(4 * std::numbers::pi * k / 40);
        radii.push_back(k < 20 ? 10 - 0.2 * k : 6 + 0.3 * (k - 20));
    }
    // A strip 20 long whose long sides pass either side of a point a quarter
    // reach off it, far from the origin, where the rule grows with where
    // the ring lies and the centre has room between them: only the edges'
    // distance from the centre tells.
    const double at = 1e6;
    const double reachFar = 0x1p-48 * at;
    const Ring neck{{at + 10, at + reachFar / 4},
                    {at - 10, at + reachFar / 4},
                    {at - 10, at - reachFar / 4},
                    {at + 10, at - reachFar / 4}};
    std::mt19937 rng(3);
    // A spike out along the diagonal whose roots lie 1.2 reaches apart
    // across it: within reach across x and y, though farther apart than
    // reach straight.
    std::vector<double> spikeAngles;
    std::vector<double> spikeRadii;
    for (int k = 0; k < 12; ++k) {
        spikeAngles.push_back(2 * std::numbers::pi * (k + 0.5) / 12);
        spikeRadii.push_back(8);
    }
    const double diagonal = std::numbers::pi / 4;
    spikeAngles.insert(spikeAngles.begin() + 1, {diagonal - 0.6 * kReach, diagonal, diagonal + 0.6 * kReach});
    spikeRadii.insert(spikeRadii.begin() + 1, {1, 5, 1});
    Ring comb{{0, -10}, {10, -10}};
    for (int k = 9; k >= 0; --k) {
        comb.push_back({k + 1.0, 0});
        comb.push_back({k + 0.5, 10.0});
    }
    // Each of these holds something within reach, as the search confirms.
    const std::tuple<std::string, Ring, double> near[] = {
        {"twice round", fan(0, 0, angles, radii), kReach},
        {"a strip narrower than reach about its centre", neck, reachFar},
        {"a spike thinner than reach", randomStar(rng, 20, 0, 0, 0.5), kReach},
        {"a spike on the diagonal, within reach across x and y", fan(0, 0, spikeAngles, spikeRadii), kReach},
        {"an edge shorter than reach", Ring{{0, 0}, {1, 0}, {1, kReach / 2}, {1, 1}, {0, 1}}, kReach},
    };
    RI_FanClearance clearance;
    for (const auto& [name, ring, reach] : near) {
        EXPECT_TRUE(searchFindsAnything(ring, reach)) << name << ": the case shows nothing";
        for (std::size_t start = 0; start < ring.size(); ++start) {
            const Ring from = fromPoint(ring, start);
            EXPECT_FALSE(clearance.clear(from.data(), from.size(), reach)) << name << ", from point " << start;
        }
    }
    // These are no fans, or no rings the proof takes (the search takes no
    // edge of length 0).
    const std::pair<std::string, Ring> others[] = {
        {"a point twice", Ring{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a comb", comb},
        {"a triangle", Ring{{0, 0}, {1, 0}, {0, 1}}},
        {"a point not finite", Ring{{0, 0}, {1, 0}, {std::nan(""), 1}, {0, 1}}},
    };
    for (const auto& [name, ring] : others) EXPECT_FALSE(clearance.clear(ring.data(), ring.size(), kReach)) << name;
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const double none : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(clearance.clear(square.data(), square.size(), none)) << none;
}

}  // namespace ri_fan_clearance_test
