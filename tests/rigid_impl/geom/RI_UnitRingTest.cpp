#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "ToolkitRings.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_UnitRing.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/FreshPhysics.h"

namespace ri_unit_ring_test {

using rigid_impl::geom::RI_GeomVert;
using rigid_impl::geom::RI_UnitRing;
using toolkit_rings::dropRing;
using toolkit_rings::Points;
using toolkit_rings::pointsOf;
using toolkit_rings::ringOf;

class UnitRingTest : public testsupport::FreshPhysics {};

// Each point times 2^k.
Points scaled(Points points, int k) {
    for (auto& [x, y] : points) {
        x = std::ldexp(x, k);
        y = std::ldexp(y, k);
    }
    return points;
}

// The ring of `size` points round a circle of radius 3 * 2^k.
Points circle(std::size_t size, int k) {
    Points points;
    for (std::size_t i = 0; i < size; ++i) {
        const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(size);
        points.emplace_back(std::ldexp(3 * std::cos(a), k), std::ldexp(3 * std::sin(a), k));
    }
    return points;
}

// The copy is the ring at unit size: every point in ring order from the
// given start, scaled by 2^-exponent, with its `forced`, linked both ways;
// and the unit points are the same. The given ring is only read. Rings of
// one to six vertices, read from both ends at once, and longer ones, each
// larger than the last and after the pools were emptied: the copy's block
// grows under them.
TEST_F(UnitRingTest, TheCopyIsTheRingAtUnitSizeInItsOrder) {
    struct Case {
        std::size_t size;
        int k;
        bool clearFirst;
    };
    const Case cases[] = {{1, 0, false},  {2, 3, false},    {3, -5, false},  {4, 40, false},    {5, 0, false},
                          {6, -1, false}, {7000, 2, false}, {3, 600, false}, {9001, -540, true}};
    for (const Case& c : cases) {
        if (c.clearFirst) rigid_impl::util::RI_Context::clearPools();
        const Points given = circle(c.size, c.k);
        RI_GeomVert* ring = ringOf(given);
        std::vector<bool> forced;
        RI_GeomVert* v = ring;
        do {
            v->forced = forced.size() % 3 == 1;
            forced.push_back(v->forced);
            v = v->next;
        } while (v != ring);
        {
            RI_UnitRing unit(ring);
            ASSERT_TRUE(unit.finite()) << c.size;
            EXPECT_EQ(unit.exponent(), c.k + 2) << c.size;
            EXPECT_NE(unit.ring(), ring) << c.size;
            const Points expected = scaled(given, -unit.exponent());
            EXPECT_EQ(pointsOf(unit.ring()), expected) << c.size;
            std::vector<bool> copyForced;
            const RI_GeomVert* u = unit.ring();
            do {
                copyForced.push_back(u->forced);
                u = u->next;
            } while (u != unit.ring());
            EXPECT_EQ(copyForced, forced) << c.size;
            // Back round along `prev`, from the start's predecessor.
            Points walkedBack;
            u = unit.ring();
            do {
                u = u->prev;
                walkedBack.emplace_back(u->x, u->y);
            } while (u != unit.ring());
            EXPECT_EQ(Points(walkedBack.rbegin(), walkedBack.rend()), expected) << c.size;

            const std::vector<RI_UnitRing::Point>* points = RI_UnitRing::unitPoints(ring);
            ASSERT_NE(points, nullptr) << c.size;
            Points read;
            for (const RI_UnitRing::Point& p : *points) read.emplace_back(p.x, p.y);
            EXPECT_EQ(read, expected) << c.size;
        }
        EXPECT_EQ(pointsOf(ring), given) << c.size;
        dropRing(ring);
    }
}

// A ring with a coordinate that is not a finite number is not copied: the
// call gets the ring as given, and the cut's line stays as given.
TEST_F(UnitRingTest, ARingThatIsNotFiniteIsHandedOverAsGiven) {
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        RI_GeomVert* ring = ringOf({{0, 0}, {4e10, 0}, {4, bad}, {0, 4}});
        double px = 1e300, py = 2, ex = 3, ey = 4;
        {
            RI_UnitRing unit(ring, px, py, ex, ey);
            EXPECT_FALSE(unit.finite()) << bad;
            EXPECT_EQ(unit.ring(), ring) << bad;
            EXPECT_EQ(unit.exponent(), 0) << bad;
        }
        EXPECT_EQ(px, 1e300);
        EXPECT_EQ(ey, 4);
        EXPECT_EQ(RI_UnitRing::unitPoints(ring), nullptr) << bad;
        dropRing(ring);
    }
}

}  // namespace ri_unit_ring_test
