/*
 * Gives each star a drift opposed to the summed velocity of a shared list of knights, scaled by
 * the star's own factor. updatePlayers replaces that list for all stars at once, and every update
 * reads it afresh, so a change of knights shows at the next step.
 */
#include "utilities/extensionClasses/OrbParticleExt.h"

#include "objects/Player.h"
#include "orb/util/OrbPoint.h"
#include "utilities/Globals.h"

namespace utilities::extensionClasses {

CORE_DEFINE_CLASS(OrbParticleExt, "utilities.extensionClasses.OrbParticleExt", orb::effects::particles::OrbParticle,
                  [](core::ClassInfo& c) { c.field("velocityFactor", &OrbParticleExt::velocityFactor); })

std::vector<core::WeakRef<objects::Player>> OrbParticleExt::players;

OrbParticleExt::OrbParticleExt() { velocityFactor = Globals::randomFloat(0, 2) * 0.01; }

OrbParticleExt::OrbParticleExt(Undrawn) : _undrawn(true) {}

void OrbParticleExt::claim() {
    if (!_undrawn) return;
    _undrawn = false;
    velocityFactor = Globals::randomFloat(0, 2) * 0.01;
}

void OrbParticleExt::updatePlayers(const std::vector<core::Ref<objects::Player>>& list) {
    players.assign(list.begin(), list.end());
}

void OrbParticleExt::update() {
    double vx = 0, vy = 0;
    for (const core::WeakRef<objects::Player>& knight : players) {
        const objects::Player* player = knight.get();
        // A destroyed knight has given its velocity back.
        if (!player || !player->velocity) continue;
        // A factor of 0.015 and one knight moving at x velocity 200 give the star -3.
        vx += player->velocity->x * velocityFactor;
        vy += player->velocity->y * velocityFactor;
    }
    // Written in place: the step allocates nothing.
    if (velocity) velocity->set(-vx, -vy);
    // Runs last, so that the particle moves with the velocity just written.
    orb::effects::particles::OrbParticle::update();
}

}  // namespace utilities::extensionClasses
