#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "ClearanceTestRings.h"
#include "rigid_impl/geom/RI_QuickClearance.h"
#include "support/FreshPhysics.h"
#include "support/physics/ToolkitRingKinds.h"

namespace ri_quick_clearance_test {

using clearance_test_rings::fromPairs;
using clearance_test_rings::kNear;
using clearance_test_rings::Ring;
using clearance_test_rings::ruleOf;
using rigid_impl::geom::RI_QuickClearance;

class QuickClearanceTest : public testsupport::FreshPhysics {};

// Each proof is asked in turn: a circle, which only the chains prove among
// these, a random star, which only its fan does, and a maze, which only its
// cells do, are all proved clear; a ring that crosses itself is not.
TEST_F(QuickClearanceTest, AsksEachProofInTurn) {
    Ring circle;
    for (int k = 0; k < 1000; ++k) {
        const double a = 2 * std::numbers::pi * k / 1000;
        circle.push_back({5 * std::cos(a), 5 * std::sin(a)});
    }
    const std::pair<std::string, Ring> clear[] = {{"circle", circle},
                                                  {"random star", fromPairs(ringkinds::randomStar(2000))},
                                                  {"maze", fromPairs(ringkinds::maze(2000))}};
    RI_QuickClearance clearance;
    for (const auto& [name, ring] : clear)
        EXPECT_TRUE(clearance.clear(ring.data(), ring.size(), 2 * ruleOf(ring))) << name;
    const Ring eight{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    EXPECT_FALSE(clearance.clear(eight.data(), eight.size(), 2 * kNear));
}

}  // namespace ri_quick_clearance_test
