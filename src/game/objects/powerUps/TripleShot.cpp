/*
 * Switches the knight's `splitShot` flag on at activation and off at deactivation, leaving the
 * timing and the sound to `activateTimed`.
 */
#include "objects/powerUps/TripleShot.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

// Shared by `Activate`, which hands it over as the end callback, and by `Deactivate`, so a change
// here reaches both.
void tripleShotOff(Player& knight) { knight.splitShot = false; }

}  // namespace

TripleShot::TripleShot(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpTripleshot, utilities::PowerUpType::tripleShot) {}

TripleShot::~TripleShot() = default;

void TripleShot::Activate(Player* player) {
    activateTimed(
        player, utilities::Sound::splitshot, Globals::splitShotDuration,
        [](Player& knight) { knight.splitShot = true; }, &tripleShotOff);
}

void TripleShot::Deactivate(Player* player) { tripleShotOff(requireKnight(player)); }

CORE_DEFINE_CLASS(TripleShot, "objects.powerUps.TripleShot", PowerUp)

}  // namespace objects::powerUps
