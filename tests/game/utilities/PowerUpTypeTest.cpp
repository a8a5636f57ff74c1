/*
 * Checks that the power-up kinds turn into their qualified names in index order and that a number
 * past the last kind gives a placeholder text.
 */
#include <gtest/gtest.h>

#include "utilities/PowerUpType.h"

namespace power_up_type_test {

using utilities::PowerUpType;

TEST(PowerUpTypeTest, EveryKindPrintsItsNameInIndexOrder) {
    const char* const expected[] = {"PowerUpType.random",    "PowerUpType.deathRay", "PowerUpType.holdPosition",
                                    "PowerUpType.haste",     "PowerUpType.reverse",  "PowerUpType.tripleShot",
                                    "PowerUpType.rapidFire", "PowerUpType.heart"};
    for (int32_t i = 0; i < utilities::kPowerUpTypeCount; ++i) {
        EXPECT_EQ(utilities::toString(static_cast<PowerUpType>(i)), expected[i]);
    }
    EXPECT_EQ(utilities::index(PowerUpType::rapidFire), 6);
    // The table's names fill indices 0 to 7, so 8 is the first number without one.
    EXPECT_EQ(utilities::toString(static_cast<PowerUpType>(8)), "PowerUpType.?");
}

}  // namespace power_up_type_test
