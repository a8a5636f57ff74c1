/*
 * Names a pick-up kind from a table in the enum's order; an index outside the table gives
 * "PowerUpType.?" instead of reading past it.
 */
#include "utilities/PowerUpType.h"

namespace utilities {

std::string toString(PowerUpType kind) {
    static const char* const kNames[kPowerUpTypeCount] = {"random",  "deathRay",   "holdPosition", "haste",
                                                          "reverse", "tripleShot", "rapidFire",    "heart"};
    const int32_t i = index(kind);
    return std::string("PowerUpType.") + (i >= 0 && i < kPowerUpTypeCount ? kNames[i] : "?");
}

}  // namespace utilities
