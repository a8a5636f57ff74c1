#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ClearanceTestRings.h"
#include "rigid_impl/geom/RI_CellClearance.h"
#include "rigid_impl/geom/RI_ChainClearance.h"
#include "support/FreshPhysics.h"
#include "support/physics/ToolkitRingKinds.h"

namespace ri_cell_clearance_test {

using clearance_test_rings::band;
using clearance_test_rings::bringAnyNear;
using clearance_test_rings::comingWithinReach;
using clearance_test_rings::fromPairs;
using clearance_test_rings::fromPoint;
using clearance_test_rings::judgedBySearch;
using clearance_test_rings::JudgedRing;
using clearance_test_rings::kNear;
using clearance_test_rings::Point;
using clearance_test_rings::pointsAnywhere;
using clearance_test_rings::Ring;
using clearance_test_rings::ruleOf;
using clearance_test_rings::searchFindsAnything;
using clearance_test_rings::Tally;
using clearance_test_rings::turned;
using rigid_impl::geom::RI_CellClearance;
using rigid_impl::geom::RI_ChainClearance;

// Both proofs answer the same questions, so one table holds them to the
// full search.
template <class Proof>
class ClearanceProofTest : public testsupport::FreshPhysics {};

using Proofs = ::testing::Types<RI_ChainClearance, RI_CellClearance>;
TYPED_TEST_SUITE(ClearanceProofTest, Proofs);

// Whatever the ring, a proof of clearance by twice a distance is never
// given where the search finds anything within it: bands, mazes straight
// and turned by odd angles, spirals (their edges finer towards the middle,
// so that a short edge comes near a long one) and rings of points
// anywhere, with a point
// brought near an edge or its ends (from onto them to sixteen times the
// distance off), at the toolkit's rule and at a distance a tenth of a
// maze's corridor, so that what comes near lies across the cells' borders
// as often as within a cell. Both answers come often enough to tell.
TYPED_TEST(ClearanceProofTest, NeverProvesARingTheSearchFindsAnythingIn) {
    std::mt19937 rng(2291);
    std::uniform_int_distribution<int> size(2, 40);
    std::uniform_real_distribution<double> unit(0, 1);
    TypeParam proof;
    const Tally tally = judgedBySearch(proof, 3000, [&](int round) {
        Ring ring;
        const int kind = round % 10;
        if (kind == 9) {
            ring = pointsAnywhere(rng, size(rng));
        } else if (kind < 4) {
            ring = band(rng, size(rng), round % 3);
            if (kind % 2 == 1) ring = turned(ring);
        } else if (kind == 8) {
            ring = fromPairs(ringkinds::doubleSpiral(8 * size(rng)));
        } else {
            const double angle = kind < 6 ? 0 : 3 * unit(rng);
            ring = fromPairs(ringkinds::maze(4 * size(rng), angle, static_cast<uint32_t>(round)));
        }
        const double near = round % 3 == 2 && kind >= 4 ? 0.05 : std::max(kNear, ruleOf(ring));
        if (round % 5 != 0 && kind != 9) bringAnyNear(rng, ring, near);
        return JudgedRing{ring, 2 * near, near};
    });
    EXPECT_GT(tally.proved, 250u);
    EXPECT_GT(tally.refused, 250u);
}

// Whatever comes within reach is left to the search. The slit's sides lie
// a quarter of reach either side of x = 1, and every edge but two is 1
// long across x or y (those two are shorter by as little): cells of the
// mean edge's side have a border between the sides, which only the
// widening of the edges' boxes by reach brings into one cell. Each ring is
// asked from every point, so that what comes near lies at every place
// along it.
TYPED_TEST(ClearanceProofTest, LeavesToTheSearchWhatComesWithinReach) {
    const double reach = 2 * kNear;
    const double l = 1 - reach / 4;
    const double r = 1 + reach / 4;
    const Ring slit{{0, -1},  {1, -1},  {2, -1}, {2, 0}, {2, 1}, {2, 2}, {r, 2}, {r, 1},
                    {1.5, 0}, {0.5, 0}, {l, 1},  {l, 2}, {0, 2}, {0, 1}, {0, 0}};
    std::vector<std::pair<std::string, Ring>> rings = comingWithinReach(reach);
    rings.emplace_back("slit narrower than reach across a border of the cells", slit);
    TypeParam proof;
    for (const auto& [name, ring] : rings)
        for (std::size_t start = 0; start < ring.size(); ++start) {
            const Ring from = fromPoint(ring, start);
            EXPECT_FALSE(proof.clear(from.data(), from.size(), reach)) << name << ", from point " << start;
        }
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const double none : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(proof.clear(square.data(), square.size(), none)) << none;
}

class CellClearanceTest : public testsupport::FreshPhysics {};

// The rings of many short runs the chains leave to the search, which keep
// clear of themselves, are proved clear by the cells: mazes, straight and
// turned, an outline of marching squares, and spirals, whose edges near
// the middle are a hundredth the length of those outside and would crowd
// cells of the mean edge's side; and a band of long runs too.
TEST_F(CellClearanceTest, ProvesRingsOfShortRunsThatKeepClear) {
    std::mt19937 rng(5);
    const std::pair<std::string, Ring> rings[] = {
        {"maze", fromPairs(ringkinds::maze(2000))},
        {"maze turned", fromPairs(ringkinds::maze(2000, 0.37))},
        {"maze turned the other way", fromPairs(ringkinds::maze(2000, -1.1, 7))},
        {"marching squares outline", fromPairs(ringkinds::roughOutline(200, 6))},
        {"spiral", fromPairs(ringkinds::doubleSpiral(20000))},
        {"spiral of few turns", fromPairs(ringkinds::doubleSpiral(2000))},
        {"band", band(rng, 50, 3)},
    };
    RI_CellClearance clearance;
    for (const auto& [name, ring] : rings) {
        const double near = ruleOf(ring);
        ASSERT_FALSE(searchFindsAnything(ring, near)) << name;
        EXPECT_TRUE(clearance.clear(ring.data(), ring.size(), 2 * near)) << name;
    }
}

// Rings whose edges crowd a few cells are left to the search, though they
// keep clear of themselves: a star whose long spikes all meet at its
// middle, a random star, and a circle with a fine saw on it, whose teeth
// crowd one cell of the circle's size. So are rings with a point that is
// not finite.
TEST_F(CellClearanceTest, LeavesCrowdedOrBrokenRingsToTheSearch) {
    Ring spikes;
    for (int k = 0; k < 400; ++k) {
        const double a = 2 * std::numbers::pi * k / 400;
        const double r = k % 2 == 0 ? 1000 : 1;
        spikes.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Ring saw{{1000, 0}};
    for (int k = 1; k < 120; ++k) saw.push_back({1000.0 + k % 2, 3.0 * k / 120});
    for (int k = 1; k < 2000; ++k) {
        const double a = 2 * std::numbers::pi * k / 2000;
        saw.push_back({1000 * std::cos(a), 1000 * std::sin(a)});
    }
    const std::pair<std::string, Ring> crowded[] = {
        {"long spikes", spikes}, {"random star", fromPairs(ringkinds::randomStar(2000))}, {"saw on a circle", saw}};
    RI_CellClearance clearance;
    for (const auto& [name, ring] : crowded) {
        const double near = ruleOf(ring);
        ASSERT_FALSE(searchFindsAnything(ring, near)) << name;
        EXPECT_FALSE(clearance.clear(ring.data(), ring.size(), 2 * near)) << name;
    }
    Ring broken = fromPairs(ringkinds::maze(200));
    broken[17].x = std::numeric_limits<double>::infinity();
    Ring lost = fromPairs(ringkinds::maze(200));
    lost[5].y = std::nan("");
    const std::pair<std::string, Ring> unfinite[] = {{"a point at infinity", broken}, {"a point not a number", lost}};
    for (const auto& [name, ring] : unfinite)
        EXPECT_FALSE(clearance.clear(ring.data(), ring.size(), 2 * kNear)) << name;
}

// A ring that keeps to a grid turned from the axes is filed along its grid,
// where two edges within reach across x and y may lie farther apart than
// reach: a slit turned half a right angle, its sides 1.2 reaches apart
// across it (0.85 across x and y), is left to the search; 3 reaches apart,
// it is proved clear.
TEST_F(CellClearanceTest, FilesALeaningRingByWhatIsWithinReachAcrossXAndY) {
    const double reach = 2 * kNear;
    auto slit = [](double width) {
        const double a = 5 - width / 2;
        const double b = 5 + width / 2;
        const Ring square{{0, 0}, {10, 0}, {10, 10}, {b, 10}, {b, 4},  {6, 4},
                          {6, 2}, {4, 2},  {4, 4},   {a, 4},  {a, 10}, {0, 10}};
        Ring leaning;
        const double c = std::cos(std::numbers::pi / 4);
        for (const Point& p : square) leaning.push_back({p.x * c - p.y * c, p.x * c + p.y * c});
        return leaning;
    };
    RI_CellClearance clearance;
    const Ring narrow = slit(1.2 * reach);
    ASSERT_TRUE(searchFindsAnything(narrow, reach));
    EXPECT_FALSE(clearance.clear(narrow.data(), narrow.size(), reach));
    const Ring wide = slit(3 * reach);
    ASSERT_FALSE(searchFindsAnything(wide, reach));
    EXPECT_TRUE(clearance.clear(wide.data(), wide.size(), reach));
}

// Two edges exactly reach apart are within reach, as the search counts
// it: a slit whose sides lie exactly reach apart across x (every
// coordinate a multiple of reach, so nothing rounds) is left to the search.
TEST_F(CellClearanceTest, TakesEdgesExactlyReachApartAsWithinReach) {
    const double reach = 0x1p-4;
    const double a = 1;
    const double b = 1 + reach;
    const Ring slit{{0, 0},     {2, 0},     {2, 2},   {b, 2}, {b, 1}, {1.5, 1},
                    {1.5, 0.5}, {0.5, 0.5}, {0.5, 1}, {a, 1}, {a, 2}, {0, 2}};
    ASSERT_TRUE(searchFindsAnything(slit, reach));
    RI_CellClearance clearance;
    EXPECT_FALSE(clearance.clear(slit.data(), slit.size(), reach));
}

}  // namespace ri_cell_clearance_test
