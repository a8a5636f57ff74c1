#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Random.h"

namespace random_test {

using platform::system::Random;

TEST(Random, UniformIsInTheHalfOpenUnitRangeAndRepeatsAfterSeeding) {
    Random::seed(42);
    std::vector<double> first;
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double v = Random::uniform();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        if (i < 5) first.push_back(v);
        sum += v;
    }
    // A grossly biased generator (only the low half, or stuck) fails this.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    Random::seed(42);
    for (double v : first) EXPECT_EQ(Random::uniform(), v);
}

}  // namespace random_test
