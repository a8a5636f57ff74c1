#pragma once
// The world a results page lives in, for the game's results tests: the menu
// pages' world (a moved clock for the tween library, a keyboard, the shake
// and fade plugins, the game's pictures from the source tree, recorded
// sounds) over the smallest arena real knights live in, whose state holds
// the match's layers (the two results layers among them) and is the state
// the frames update.

#include <cstdint>

#include "core/Object.h"
#include "game/states/MenuWorld.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "support/game/KnightArena.h"
#include "utilities/Globals.h"

namespace results_world {

class ResultsWorld {
public:
    ResultsWorld() {
        // The arena brings pictures of its own; the results need the game's.
        menu_world::registerGameAssets();
        world.use(arena.world.state);
    }
    ~ResultsWorld() { world.use(nullptr); }
    ResultsWorld(const ResultsWorld&) = delete;
    ResultsWorld& operator=(const ResultsWorld&) = delete;

    // A knight of the slot, in the player layer; a computer knight when asked.
    core::Ref<objects::Player> knight(int32_t playerID, bool computer = false) {
        if (!computer) return arena.knight(playerID);
        core::Ref<objects::Player> made = core::make<objects::PlayerAI>(playerID);
        utilities::Globals::playerLayer->add(made);
        return made;
    }
    // The knight killed `victim` once more: both records of the kill.
    static void kill(objects::Player& killer, objects::Player& victim) {
        ++killer.kills;
        killer.killedOther.emplace_back(&victim);
        victim.killedBy.emplace_back(&killer);
    }

    menu_world::MenuWorld world;
    testsupport::KnightArena arena;
};

}  // namespace results_world
