#pragma once
// The physics world of a match without the match: a physics state, created,
// so that OrbRigidState::space exists, and the engine's step time of one
// 16 ms update. On the way out the state is destroyed and the world is gone,
// so no test leaves a world (or finds one left) behind.
//
// Header-only: it needs the engine, which only the engine's, the game's and
// the shell's test programs link.

#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "rigid/space/Space.h"

namespace testsupport {

class ArenaWorld {
public:
    ArenaWorld() : _previousElapsed(orb::OrbG::elapsed) {
        dropWorld();
        orb::OrbG::elapsed = 0.016;
        state->create();
    }
    ~ArenaWorld() {
        state->destroy();
        dropWorld();
        orb::OrbG::elapsed = _previousElapsed;
    }
    ArenaWorld(const ArenaWorld&) = delete;
    ArenaWorld& operator=(const ArenaWorld&) = delete;

    // One update of the state: the physics step (with its handlers), then
    // the state's members.
    void update() { state->tryUpdate(); }

    core::Ref<orb::addons::rigid::OrbRigidState> state = core::make<orb::addons::rigid::OrbRigidState>();

private:
    static void dropWorld() {
        using orb::addons::rigid::OrbRigidState;
        if (OrbRigidState::space) OrbRigidState::space->clear();
        OrbRigidState::space = nullptr;
    }
    double _previousElapsed;
};

}  // namespace testsupport
