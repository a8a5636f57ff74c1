#pragma once
// A multiplayer match for the game's match tests: the menu pages' world (a
// headless window whose clock the test moves, the tween library on it, the
// game's pictures and sounds from the source tree, a recorder in place of
// the sound front end, a keyboard the test presses, the shake and fade
// plugins) with a real match state made current and created from a line-up.
//
// frame() runs one frame as the game does: 16 ms, the input devices, the
// plugins, the match's update (the physics step with its hit handlers, then
// the members), then the tween library's frame pass.

#include <cstdint>
#include <string>

#include "game/states/MenuWorld.h"
#include "objects/Player.h"
#include "states/PlayState.h"
#include "utilities/Globals.h"

namespace match_world {

class MatchWorld : public menu_world::MenuWorld {
public:
    MatchWorld() = default;
    // The last match goes with its world and its layers, current or not.
    ~MatchWorld() {
        if (match) match->destroy();
        match = nullptr;
    }
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    // One character per slot: 'H' a human knight, 'C' a computer knight,
    // anything else an empty slot.
    static void setLineUp(const std::string& lineUp) {
        using utilities::Globals;
        Globals::setupPlayerIsHuman.clear();
        Globals::setupPlayerIsAI.clear();
        for (int32_t slot = 0; slot < static_cast<int32_t>(lineUp.size()); ++slot) {
            Globals::setupPlayerIsHuman.set(slot, lineUp[static_cast<size_t>(slot)] == 'H');
            Globals::setupPlayerIsAI.set(slot, lineUp[static_cast<size_t>(slot)] == 'C');
        }
    }

    // A match of the line-up to the frag limit, current and created (its
    // countdown's first step has run). The match before it is destroyed,
    // as the engine does at a switch.
    template <class Match = states::PlayState>
    core::Ref<Match> start(const std::string& lineUp, int32_t fragLimit) {
        setLineUp(lineUp);
        utilities::Globals::fragLimit = fragLimit;
        if (match) match->destroy();
        auto made = core::make<Match>();
        match = made;
        use(made);
        made->create();
        return made;
    }

    // The knight of a slot.
    objects::Player& knight(int32_t slot) const { return *match->players.at(static_cast<size_t>(slot)); }

    core::Ref<states::PlayState> match;
};

}  // namespace match_world
