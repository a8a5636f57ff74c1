/*
 * Checks the id counters and the small numeric helpers. The counters are shared state that
 * RI_Context::reset() puts back to zero, apart from the one for callback types, so the tests that
 * need known ids reset before they start or after they change a counter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rigid_impl/RI_Const.h"
#include "rigid_impl/RI_ID.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Math.h"

namespace ri_id_test {

using rigid_impl::RI_Const;
using rigid_impl::RI_ID;
using rigid_impl::util::RI_Context;
using rigid_impl::util::RI_Math;

TEST(RI_ID, InteractorsShareOneSequenceFromZero) {
    RI_Context::reset();
    EXPECT_EQ(RI_ID::Interactor(), 0);  // a body
    EXPECT_EQ(RI_ID::Interactor(), 1);  // then a shape
    EXPECT_EQ(RI_ID::Interactor(), 2);  // then a compound
    EXPECT_EQ(RI_ID::Constraint(), 0);
    EXPECT_EQ(RI_ID::Listener(), 0);
    EXPECT_EQ(RI_ID::Listener(), 1);
    EXPECT_EQ(RI_ID::CbSet(), 0);
    EXPECT_EQ(RI_ID::RI_SimpleVert(), 0);
    EXPECT_EQ(RI_ID::RI_SimpleSeg(), 0);
    RI_Context::reset();
}

TEST(RI_ID, CallbackTypeIdsStayUniqueAcrossAReset) {
    // If this counter restarted, a new callback type could get the id of one made before the
    // reset.
    const int32_t before = RI_ID::CbType();
    RI_Context::reset();
    EXPECT_GT(RI_ID::CbType(), before);
}

TEST(RI_ID, CounterWrapsWithoutOverflow) {
    // An id is the counter's value before it steps, so the maximum is still handed out. Signed
    // overflow is undefined in C++, so the step has to wrap to the minimum explicitly.
    RI_ID::_Listener = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(RI_ID::Listener(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(RI_ID::Listener(), std::numeric_limits<int32_t>::min());
    RI_Context::reset();
}

TEST(RI_Math, ClampsTestTheLowerBoundFirst) {
    const double nan = std::nan("");
    struct Case {
        double x, lo, hi, expected;
    };
    // In the inverted range from 3 to 2, 2.5 is below lo and gives 3; testing hi first would give
    // 2.
    const Case cases[] = {
        {5, 0, 1, 1}, {-5, 0, 1, 0},  {0.5, 0, 1, 0.5}, {-1, 3, 2, 3},
        {5, 3, 2, 2}, {2.5, 3, 2, 3}, {2.5, 2, 1, 1},  // inverted ranges
    };
    for (const Case& k : cases) EXPECT_EQ(RI_Math::clamp(k.x, k.lo, k.hi), k.expected) << k.x;
    // NaN fails both comparisons and so comes back as it is.
    EXPECT_TRUE(std::isnan(RI_Math::clamp(nan, 0, 1)));
    EXPECT_EQ(RI_Math::clamp2(3, 2), 2);
    EXPECT_EQ(RI_Math::clamp2(-3, 2), -2);
    EXPECT_EQ(RI_Math::clamp2(1, 2), 1);
    EXPECT_TRUE(std::isnan(RI_Math::clamp2(nan, 2)));
}

TEST(RI_Math, ScalarHelpers) {
    EXPECT_EQ(RI_Math::invsqrt(4), 0.5);
    EXPECT_EQ(RI_Math::invsqrt(0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(RI_Math::sqr(-3), 9);
    EXPECT_EQ(RI_Math::sqrt(2.25), 1.5);
    EXPECT_GT(RI_Const::POSINF(), RI_Const::LARGE);
    EXPECT_LT(RI_Const::NEGINF(), -1e100);
    EXPECT_EQ(RI_Const::LARGE, 1e100);
}

}  // namespace ri_id_test
