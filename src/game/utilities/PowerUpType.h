#pragma once
// The kinds of pick-up. `random` stands for any kind when the match asks for
// a pick-up and counts the disguised ones in the statistics; the others name
// one kind class each. The knights count their pick-ups by these values
// (PickUpCounts).
//
// Two values are the same kind exactly when their indices are equal.

#include <cstdint>
#include <string>

namespace utilities {

enum class PowerUpType : int32_t {
    random = 0,
    deathRay = 1,
    holdPosition = 2,
    haste = 3,
    reverse = 4,
    tripleShot = 5,
    rapidFire = 6,
    heart = 7,
};

constexpr int32_t kPowerUpTypeCount = 8;

constexpr int32_t index(PowerUpType kind) noexcept { return static_cast<int32_t>(kind); }

// "PowerUpType." followed by the value's name, e.g. "PowerUpType.deathRay".
std::string toString(PowerUpType kind);

}  // namespace utilities
