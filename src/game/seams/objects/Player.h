#pragma once
// Stand-in for the knight (see src/game/seams/README.md): what the game's support
// services and the shots read of it. Its velocity and position are those of
// the sprite; its lance is whatever the caller gives it (none at first).

#include <cstdint>

#include "objects/Lance.h"
#include "orb/OrbSprite.h"
#include "utilities/Globals.h"

namespace objects {

class Player : public orb::OrbSprite {
public:
    using orb::OrbSprite::OrbSprite;

    // Riding speed in pixels per second, before multipliers.
    double speed = utilities::Globals::playerBaseSpeed;
    // Shots start at its marker and fly along its angle.
    core::Ref<Lance> lance;
    // 0 to 3: the index of the knight's colour.
    int32_t playerID = 0;
    int32_t lives = 0;
};

}  // namespace objects
