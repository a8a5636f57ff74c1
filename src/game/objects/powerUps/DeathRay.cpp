/*
 * Slows the knight's turning and switches on its lance's ray for a limited time. Activate passes
 * both switches to activateTimed, which hands deathRayOff to the knight before switching on, so
 * taking a second ray ends the first without cancelling the new one.
 */
#include "objects/powerUps/DeathRay.h"

#include "objects/Lance.h"
#include "objects/Player.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

void deathRayOff(Player& knight) {
    // Set back to the base constant, not to a remembered speed, so running this twice gives the
    // same turn speed.
    knight.turnSpeed = Globals::playerBaseTurnSpeed;
    if (knight.lance) knight.lance->DisableDeathray();
    knight.deathRay = false;
}

}  // namespace

DeathRay::DeathRay(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpDeathray, utilities::PowerUpType::deathRay) {}

DeathRay::~DeathRay() = default;

void DeathRay::Activate(Player* player) {
    activateTimed(
        player, utilities::Sound::deathray, Globals::deathRayDuration,
        [](Player& knight) {
            knight.turnSpeed = Globals::deathrayTurnSpeed;
            if (knight.lance) knight.lance->EnableDeathray();
            knight.deathRay = true;
            if (orb::OrbG::camera) orb::OrbG::camera->shake(0.015, 0.35);
        },
        &deathRayOff);
}

// A null knight raises the error before anything changes.
void DeathRay::Deactivate(Player* player) { deathRayOff(requireKnight(player)); }

CORE_DEFINE_CLASS(DeathRay, "objects.powerUps.DeathRay", PowerUp)

}  // namespace objects::powerUps
