#pragma once
// A star of the arena's star field: an engine particle that drifts against
// the knights' combined motion, at a speed factor of its own drawn once when
// it is made, so the field seems to lie at different depths below the arena.
//
// Every star follows the one list of knights given to updatePlayers. The
// list holds the knights weakly and skips any that is gone or destroyed, so
// a state switch that destroys the knights leaves the stars at rest.

#include <vector>

#include "core/ClassInfo.h"
#include "orb/effects/particles/OrbParticle.h"

namespace objects {
class Player;
}

namespace utilities::extensionClasses {

class OrbParticleExt : public orb::effects::particles::OrbParticle {
    CORE_CLASS(OrbParticleExt)
public:
    // Draws velocityFactor: uniform in [0, 0.02).
    OrbParticleExt();
    // For a particle made ahead of need (a match's blood, before the first
    // kill): the factor is drawn by its first claim instead, so the game's
    // draws come in the order they would if it had been made then.
    struct Undrawn {};
    explicit OrbParticleExt(Undrawn);
    // Draws the factor of a particle made Undrawn, the first time only.
    void claim();

    double velocityFactor = 0;
    // Set to 1 on the knights' blood particles; the drift does not read it.
    double ignoreVelocityCountdown = 0;

    // The knights the stars follow; empty until the first updatePlayers.
    static std::vector<core::WeakRef<objects::Player>> players;
    static void updatePlayers(const std::vector<core::Ref<objects::Player>>& players);

    // The star's velocity becomes minus the sum of the knights' velocities
    // times its factor, then the particle ages and moves.
    void update() override;

private:
    bool _undrawn = false;
};

}  // namespace utilities::extensionClasses
