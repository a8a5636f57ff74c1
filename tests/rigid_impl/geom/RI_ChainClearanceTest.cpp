#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ClearanceTestRings.h"
#include "rigid_impl/geom/RI_ChainClearance.h"
#include "support/FreshPhysics.h"

namespace ri_chain_clearance_test {

using clearance_test_rings::band;
using clearance_test_rings::bringAnyNear;
using clearance_test_rings::comingWithinReach;
using clearance_test_rings::judgedBySearch;
using clearance_test_rings::JudgedRing;
using clearance_test_rings::kNear;
using clearance_test_rings::pointsAnywhere;
using clearance_test_rings::Ring;
using clearance_test_rings::Tally;
using clearance_test_rings::turned;
using rigid_impl::geom::RI_ChainClearance;

class ChainClearanceTest : public testsupport::FreshPhysics {};

// Whatever the ring, a proof of clearance by twice the rule is never given
// where the search finds anything within the rule: bands with points
// brought near edges and their ends (from onto them to several rules off),
// across x and
// across y, and rings of points anywhere. Both answers come often enough to
// tell.
TEST_F(ChainClearanceTest, NeverProvesARingTheSearchFindsAnythingIn) {
    std::mt19937 rng(1187);
    std::uniform_int_distribution<int> size(2, 40);
    RI_ChainClearance clearance;
    const Tally tally = judgedBySearch(clearance, 3000, [&](int round) {
        Ring ring;
        if (round % 10 == 9) {
            ring = pointsAnywhere(rng, size(rng));
        } else {
            ring = band(rng, size(rng), round % 3);
            if (round % 10 > 1) bringAnyNear(rng, ring, kNear);
            if (round % 2 == 1) ring = turned(ring);
        }
        return JudgedRing{ring, 2 * kNear, kNear};
    });
    EXPECT_GT(tally.proved, 300u);
    EXPECT_GT(tally.refused, 300u);
}

// Rings that keep clear of themselves by far, of one or two chains across
// x or across y, are proved clear, edges straight across the chains' axis
// and all.
TEST_F(ChainClearanceTest, ProvesRingsThatKeepWellClearOfThemselves) {
    Ring circle;
    for (int k = 0; k < 1000; ++k) {
        const double a = 2 * std::numbers::pi * k / 1000;
        circle.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    Ring comb{{0, -10}, {100, -10}};
    for (int k = 99; k >= 0; --k) {
        comb.push_back({k + 1.0, 0});
        comb.push_back({k + 0.5, 10.0 + k % 7});
    }
    // Steps down to the left (and, turned half round, up to the right):
    // runs along x and along y both hold the edges across them.
    Ring stairs{{0, 0}, {100, 0}, {100, 100}};
    for (int k = 99; k >= 0; --k) {
        stairs.push_back({k + 0.0, k + 1.0});
        if (k > 0) stairs.push_back({k + 0.0, k + 0.0});
    }
    std::mt19937 rng(5);
    const std::pair<std::string, Ring> rings[] = {{"circle", circle},
                                                  {"comb", comb},
                                                  {"turned comb", turned(comb)},
                                                  {"stairs down to the left", stairs},
                                                  {"stairs up to the right", turned(turned(stairs))},
                                                  {"band", band(rng, 50, 3)},
                                                  {"square", Ring{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}};
    RI_ChainClearance clearance;
    for (const auto& [name, ring] : rings) EXPECT_TRUE(clearance.clear(ring.data(), ring.size(), 2 * kNear)) << name;
}

// Whatever comes within reach is left to the search, as are rings it would
// take more than a few passes to prove.
TEST_F(ChainClearanceTest, LeavesToTheSearchWhatComesWithinReach) {
    const double reach = 2 * kNear;
    // Two notches, from the left and from the right, whose tips lie side by
    // side across x within reach; the top and bottom wave, so that the runs
    // across x are the fewer and the tips end runs that do not overlap.
    Ring tips{{0, 0}};
    for (int k = 1; k < 20; ++k) tips.push_back({k / 10.0, k % 2 == 1 ? -0.1 : 0.0});
    tips.insert(tips.end(), {{2, 0}, {2, 0.8}, {1 + reach / 8, 1}, {2, 1.2}, {2, 2}});
    for (int k = 19; k > 0; --k) tips.push_back({k / 10.0, k % 2 == 1 ? 2.1 : 2.0});
    tips.insert(tips.end(), {{0, 2}, {0, 1.2}, {1 - reach / 8, 1}, {0, 0.8}});
    Ring manyTurns;
    for (int k = 0; k < 400; ++k) {
        const double a = 2 * std::numbers::pi * k / 400;
        const double r = k % 2 == 0 ? 10 : 9;
        manyTurns.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<std::pair<std::string, Ring>> rings = comingWithinReach(reach);
    rings.insert(rings.end(), {{"star of many turns", manyTurns},
                               {"tips side by side across x", tips},
                               {"tips side by side across y", turned(tips)}});
    RI_ChainClearance clearance;
    for (const auto& [name, ring] : rings) EXPECT_FALSE(clearance.clear(ring.data(), ring.size(), reach)) << name;
    const Ring square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const double none : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(clearance.clear(square.data(), square.size(), none)) << none;
}

}  // namespace ri_chain_clearance_test
