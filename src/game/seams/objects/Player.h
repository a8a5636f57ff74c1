#pragma once
// Stand-in for the knight (see src/game/seams/README.md): what the game's support
// services read of it. Its velocity and position are those of the sprite.

#include <cstdint>

#include "orb/OrbSprite.h"

namespace objects {

class Player : public orb::OrbSprite {
public:
    using orb::OrbSprite::OrbSprite;

    // 0 to 3: the index of the knight's colour.
    int32_t playerID = 0;
    int32_t lives = 0;
};

}  // namespace objects
