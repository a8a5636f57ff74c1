/*
 * Checks number helpers at the places where they are easiest to get wrong: ties, limits, NaN,
 * 32-bit wrapping and points that return to a pool. Most checks are plain calls with literal
 * results. The distance test also reads the static point pool, which it clears before counting so
 * that earlier use cannot change the totals.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"
#include "orb/util/TestSprite.h"

namespace orb_math_test {

using orb::util::OrbMath;
using orb::util::OrbPoint;
using orbtest::TestSprite;

// Ties go upwards, so 2.5 gives 3 but -2.5 gives -2. A decimals value of -1 still rounds to a
// whole number, not to tens. With 5 decimals, 123456.789 scales to 12345678900, past 2147483647,
// and must come back unchanged.
TEST(OrbMath, RoundDecimal) {
    struct Case {
        double value;
        int32_t decimals;
        double expected;
    } cases[] = {
        {1.2345, 2, 1.23},
        {3.14159, 3, 3.142},
        {-2.5, 0, -2},
        {2.5, 0, 3},
        {1234.5678, -1, 1235},
        // Products beyond the 32-bit range stay themselves.
        {3e9, 0, 3e9},
        {123456.789, 5, 123456.789},
        {-5e9, 2, -5e9},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(OrbMath::roundDecimal(c.value, c.decimals), c.expected) << c.value;
}

TEST(OrbMath, LimitsAndComparisons) {
    const double nan = std::nan("");
    // With the limits reversed the upper one wins: 5 is raised to 10 and then lowered to 0.
    EXPECT_EQ(OrbMath::bound(5, 10, 0), 0);
    EXPECT_TRUE(std::isnan(OrbMath::bound(nan, 0, 1)));
    EXPECT_EQ(OrbMath::bound(5, nan, 3), 3);
    EXPECT_FALSE(OrbMath::inBounds(1, 1, 2));
    EXPECT_TRUE(OrbMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    // Consistent with cutting the fraction off towards zero: -3.5 counts as -3, which is odd,
    // where rounding down would give the even -4.
    EXPECT_TRUE(OrbMath::isOdd(-3.5));
    EXPECT_TRUE(OrbMath::isEven(2.9));
    EXPECT_EQ(OrbMath::signOf(0), 1);
    EXPECT_EQ(OrbMath::signOf(-0.0), 1);
    EXPECT_FALSE(OrbMath::sameSign(0, -1));
    EXPECT_EQ(OrbMath::numericComparison(nan, 1), 0);
    EXPECT_EQ(OrbMath::numericComparison(1, 2), -1);
    EXPECT_TRUE(OrbMath::equal(0, 0.00001));
    EXPECT_TRUE(OrbMath::equal(1, 1.5, 0.5));
    EXPECT_FALSE(OrbMath::equal(0, 0.0001));
    EXPECT_EQ(OrbMath::lerp(2, 4, 1.5), 5);
}

TEST(OrbMath, IntegerAddAndWrap) {
    EXPECT_EQ(OrbMath::maxAdd(8, 5, 10), 10);
    EXPECT_EQ(OrbMath::maxAdd(-3, 1, 10), 0);
    EXPECT_EQ(OrbMath::maxAdd(-3, 1, 10, -5), -2);
    // 2147483647 + 1 becomes -2147483648, which the lower limit then lifts to -5.
    EXPECT_EQ(OrbMath::maxAdd(2147483647, 1, 100, -5), -5) << "the sum wraps before the limits";
    // Signs are dropped first: (7 + 2) % 5 = 4.
    EXPECT_EQ(OrbMath::wrapValue(-7, 2, -5), 4);
    EXPECT_EQ(OrbMath::wrapValue(300, 180, 359), 121);
    EXPECT_THROW(OrbMath::wrapValue(3, 4, 0), core::Error);
}

TEST(OrbMath, GetDecimals) {
    EXPECT_EQ(OrbMath::getDecimals(0.1 + 0.2), 1);
    EXPECT_EQ(OrbMath::getDecimals(3), 0);
    // The count fits the characters after the point in the printed number: "1.5e-07" has five,
    // "5e-07", while "1e-05" has no point and gives 0.
    EXPECT_EQ(OrbMath::getDecimals(1.5e-7), 5);
    EXPECT_EQ(OrbMath::getDecimals(1e-05), 0);
}

TEST(OrbMath, DistancesFromReferencePoints) {
    TestSprite a(0, 0, 1, 1);
    TestSprite b(3, 4, 1, 1);
    EXPECT_EQ(OrbMath::distanceBetween(a, b), 5);
    EXPECT_FALSE(OrbMath::isDistanceWithin(a, b, 5));
    EXPECT_TRUE(OrbMath::isDistanceWithin(a, b, 5, true));
    // A limit of -6 acts like 6, as it does when squares are compared: 25 is below 36.
    EXPECT_TRUE(OrbMath::isDistanceWithin(a, b, -6));

    OrbPoint::_pool.clear();
    // The result 5 fits measuring from (1, 1), with legs of 3 and 4, and not from the sprite's
    // corner at (0, 0).
    EXPECT_EQ(OrbMath::distanceToPoint(a, *OrbPoint::weak(4, 5)), 5);
    EXPECT_TRUE(OrbMath::isDistanceToPointWithin(a, *OrbPoint::weak(4, 5), 5, true));
    EXPECT_EQ(OrbPoint::_pool.get_length(), 1) << "the weak target came back, once each time";

    OrbPoint::_pool.clear();
    EXPECT_EQ(OrbMath::getDistance(*OrbPoint::weak(0, 0), *OrbPoint::weak(3, 4)), 5);
    // Both arguments are alive during the one call, so the second cannot reuse the first and two
    // points end up in the pool.
    EXPECT_EQ(OrbPoint::_pool.get_length(), 2);
    OrbPoint p(0, 0), q(6, 8);
    EXPECT_EQ(OrbMath::getDistance(p, q), 10);
    EXPECT_EQ(OrbPoint::_pool.get_length(), 2) << "ordinary points are not pooled";
}

TEST(OrbMath, PlatformRectangle) {
    // Passing a local struct shows that the function needs just these four fields, not a
    // particular rectangle class.
    struct Rect {
        double x, y, width, height;
    } r{0, 0, 10, 10};
    EXPECT_TRUE(OrbMath::pointInRectangle(10, 0, r));
    EXPECT_FALSE(OrbMath::pointInRectangle(10.5, 0, r));
    EXPECT_TRUE(OrbMath::pointInOrbRect(5, 5, orb::util::OrbRect(0, 0, 10, 10)));
}

}  // namespace orb_math_test
