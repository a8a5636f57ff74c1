/*
 * Checks rectangle overlap, edge setters, union and reuse through a static pool. The cases centre
 * on which edges count, since overlap excludes a shared edge while containing a point includes it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"

namespace orb_rect_test {

using orb::util::OrbRect;

void expectRect(const OrbRect& r, double x, double y, double w, double h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

// The comparisons are strict, so touching edges do not overlap, and NaN makes them false. A
// zero-width rectangle at x 5 still lies strictly between 0 and 10, yet one at x 0 fails against
// itself because 0 is not less than 0.
TEST(OrbRect, Overlaps) {
    struct Case {
        OrbRect a, b;
        bool overlap;
    };
    const double nan = std::nan("");
    Case cases[] = {
        {OrbRect(0, 0, 10, 10), OrbRect(10, 0, 5, 5), false},  // shared edge
        {OrbRect(0, 0, 10, 10), OrbRect(9.5, 9.5, 1, 1), true},
        {OrbRect(5, 2, 0, 3), OrbRect(0, 0, 10, 10), true},   // zero width inside
        {OrbRect(0, 0, 0, 10), OrbRect(0, 0, 0, 10), false},  // itself, no width
        {OrbRect(0, 0, 10, 10), OrbRect(nan, 0, 5, 5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.b.x << "," << c.b.y;
}

TEST(OrbRect, EdgesMoveOneSideOnly) {
    OrbRect r(0, 0, 10, 10);
    r.set_left(2);
    // The right edge stays at 10, so moving the left edge to 2 shrinks the width to 8. The top
    // setter works likewise, while right and bottom change only the size.
    expectRect(r, 2, 0, 8, 10);
    r.set(0, 0, 10, 10).set_right(4);
    expectRect(r, 0, 0, 4, 10);
    r.set(0, 0, 10, 10).set_top(3);
    expectRect(r, 0, 3, 10, 7);
    r.set(0, 0, 10, 10).set_bottom(4);
    expectRect(r, 0, 0, 10, 4);
    EXPECT_TRUE(OrbRect(0, 0, 10, 10).containsOrbPoint(orb::util::OrbPoint(10, 10)));
}

TEST(OrbRect, UnionLeavesArgumentAlone) {
    OrbRect r(0, 0, 10, 10);
    OrbRect other(5, -5, 10, 10);
    r.union_(other);
    // The union spans x from 0 to 15 and y from -5 to 10, so the size is 15 by 15. The receiver is
    // changed in place.
    expectRect(r, 0, -5, 15, 15);
    expectRect(other, 5, -5, 10, 10);
}

TEST(OrbRect, PoolAndText) {
    OrbRect::_pool.clear();
    auto r = core::make<OrbRect>(1, 2, 3, 4);
    EXPECT_EQ(r->toString(), "(x: 1 | y: 2 | w: 3 | h: 4)");
    r->put();
    // The second put must be ignored; otherwise the pool would hold the same rectangle twice.
    r->put();
    EXPECT_EQ(OrbRect::_pool.get_length(), 1);
    auto again = OrbRect::get(5, 6, 7, 8);
    EXPECT_EQ(again, r);
    // Coming out of the pool clears the flag, so that a later put is accepted again.
    EXPECT_FALSE(again->_inPool);
    expectRect(*again, 5, 6, 7, 8);
}

}  // namespace orb_rect_test
