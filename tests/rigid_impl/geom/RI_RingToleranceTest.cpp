#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_RingTolerance.h"

namespace ri_ring_tolerance_test {

using rigid_impl::geom::ri_ringTwiceAreaAtMost;

// A vertex of a ring as the tolerance's templates read it.
struct Vertex {
    double x = 0;
    double y = 0;
    Vertex* next = nullptr;
    Vertex* prev = nullptr;
};

// The points linked into a ring, in order.
std::vector<Vertex> ringOf(const std::vector<std::pair<double, double>>& points) {
    std::vector<Vertex> ring(points.size());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        ring[k].x = points[k].first;
        ring[k].y = points[k].second;
        ring[k].next = &ring[(k + 1) % ring.size()];
        ring[k].prev = &ring[(k + ring.size() - 1) % ring.size()];
    }
    return ring;
}

// "At most" holds at the bound itself: a triangle whose twice area is
// exactly h (no sum rounds) is at most h, either way round, and not at most
// the double below h. The plain sum's error bound only sends a doubtful
// ring to the careful sum; it never answers for it.
TEST(RingToleranceTest, TwiceTheAreaAtTheBoundIsAtMostIt) {
    const double h = 0x1p-40;
    struct Case {
        std::string name;
        std::vector<std::pair<double, double>> points;
        double bound;
        bool atMost;
    };
    const std::vector<Case> cases{
        {"at the bound", {{0, 0}, {1, 0}, {0.5, h}}, h, true},
        {"at the bound, clockwise", {{0.5, h}, {1, 0}, {0, 0}}, h, true},
        {"just above the bound", {{0, 0}, {1, 0}, {0.5, h}}, std::nextafter(h, 0.0), false},
        {"well below the bound", {{0, 0}, {1, 0}, {0.5, h}}, 2 * h, true},
        {"far from the origin, at the bound", {{1e6, 0}, {1e6 + 1, 0}, {1e6 + 0.5, h}}, h, true},
    };
    for (const Case& c : cases) {
        std::vector<Vertex> ring = ringOf(c.points);
        EXPECT_EQ(ri_ringTwiceAreaAtMost(&ring[0], c.bound), c.atMost) << c.name;
    }
}

}  // namespace ri_ring_tolerance_test
