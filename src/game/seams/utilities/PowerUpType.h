#pragma once
// Stand-in for the kinds of power-up (see src/game/seams/README.md): what the
// developer commands name when they spawn one.

namespace utilities {

enum class PowerUpType { random, deathRay, holdPosition, haste, reverse, tripleShot, rapidFire, heart };

}  // namespace utilities
