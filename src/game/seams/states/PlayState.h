#pragma once
// Stand-in for the multiplayer match (see src/game/seams/README.md): what the
// developer commands use of it.

#include <string>
#include <vector>

#include "core/Object.h"
#include "objects/Player.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "utilities/PowerUpType.h"

namespace states {

class PlayState : public orb::addons::rigid::OrbRigidState {
public:
    // The match's knights in player order.
    std::vector<core::Ref<objects::Player>> players;
    // The power-up spawn counter.
    double _powerupCounter = 0;

    // Spawns one power-up of the kind at a place the match chooses.
    virtual void CreatePowerUps(utilities::PowerUpType kind, bool affectAll = false) {
        (void)kind;
        (void)affectAll;
    }
    // An in-game message about the player.
    virtual void displayMessage(objects::Player* player, const std::string& text) {
        (void)player;
        (void)text;
    }
};

}  // namespace states
