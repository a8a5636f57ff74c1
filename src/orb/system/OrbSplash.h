#pragma once
// The engine's start-up splash state. This holds what the game loop needs of
// it: the class it hands over to, and the hand-over itself, which it makes in
// its first update (it shows nothing yet).

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace orb::system {

class OrbSplash : public OrbState {
    CORE_CLASS(OrbSplash)
public:
    OrbSplash() = default;

    // The state class the splash hands over to; set by the game's first
    // reset and never cleared.
    static const core::ClassInfo* nextState;

    void update() override;

private:
    bool _handedOver = false;
};

}  // namespace orb::system
