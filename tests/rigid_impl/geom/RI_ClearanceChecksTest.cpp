#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "ClearanceTestRings.h"
#include "rigid_impl/geom/RI_ClearanceChecks.h"
#include "support/FreshPhysics.h"

namespace ri_clearance_checks_test {

using clearance_test_rings::fromPoint;
using clearance_test_rings::kNear;
using clearance_test_rings::Ring;
using rigid_impl::geom::ri_edgesApart;

class ClearanceChecksTest : public testsupport::FreshPhysics {};

// Edge k runs from point k to point k + 1, and the last edge back to the
// first point: a tooth whose tip comes within reach of the base is told
// whichever edge the base is, asked either way round, and the edges that
// keep apart are told apart.
TEST_F(ClearanceChecksTest, TellsEachEdgeByItsOwnEnds) {
    const double reach = 2 * kNear;
    const Ring tooth{{0, 0}, {4, 0}, {4, 2}, {2, reach / 2}, {0, 2}};
    for (std::size_t start = 0; start < tooth.size(); ++start) {
        const Ring ring = fromPoint(tooth, start);
        const auto n = static_cast<uint32_t>(ring.size());
        // The base is the edge from (0, 0); the tip's edges are those into
        // and out of (2, reach / 2).
        const uint32_t base = static_cast<uint32_t>((n - start) % n);
        const uint32_t intoTip = static_cast<uint32_t>((base + 2) % n);
        const uint32_t outOfTip = static_cast<uint32_t>((base + 3) % n);
        for (const uint32_t tip : {intoTip, outOfTip}) {
            EXPECT_FALSE(ri_edgesApart(ring.data(), n, base, tip, reach)) << "from point " << start;
            EXPECT_FALSE(ri_edgesApart(ring.data(), n, tip, base, reach)) << "from point " << start;
        }
        // The right side and the left side keep apart.
        const uint32_t right = static_cast<uint32_t>((base + 1) % n);
        const uint32_t left = static_cast<uint32_t>((base + 4) % n);
        EXPECT_TRUE(ri_edgesApart(ring.data(), n, right, left, reach)) << "from point " << start;
        EXPECT_TRUE(ri_edgesApart(ring.data(), n, left, right, reach)) << "from point " << start;
    }
}

}  // namespace ri_clearance_checks_test
