#pragma once
// Stand-in for the laser shot (see src/game/seams/README.md): what the
// knight's shooting calls. It fires nothing.

#include <cstdint>

#include "core/Object.h"
#include "orb/OrbSprite.h"

namespace objects {

class Player;

class Laser : public orb::OrbSprite {
public:
    // One shot from the tip of the knight's lance.
    static core::Ref<Laser> ShootNormalLaser(Player* player, int32_t power = 1, double angleOffset = 0) {
        (void)player;
        (void)power;
        (void)angleOffset;
        return nullptr;
    }
};

}  // namespace objects
