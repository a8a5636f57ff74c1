/*
 * Stops the knight and marks it as holding position until the timed switch-off lets it move again.
 * Both flags change together in each direction, and holdPositionOff serves the timer and
 * Deactivate alike.
 */
#include "objects/powerUps/HoldPosition.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

void holdPositionOff(Player& knight) {
    // Set to true whatever it was before the pick-up; no earlier value is kept.
    knight.allowMovement = true;
    knight.holdPosition = false;
}

}  // namespace

HoldPosition::HoldPosition(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpHoldposition, utilities::PowerUpType::holdPosition) {}

HoldPosition::~HoldPosition() = default;

void HoldPosition::Activate(Player* player) {
    activateTimed(
        player, utilities::Sound::holdposition, Globals::holdPositionDuration,
        [](Player& knight) {
            knight.holdPosition = true;
            knight.allowMovement = false;
        },
        &holdPositionOff);
}

// Ends the effect at once, without touching the switch-off the knight may still hold.
void HoldPosition::Deactivate(Player* player) { holdPositionOff(requireKnight(player)); }

CORE_DEFINE_CLASS(HoldPosition, "objects.powerUps.HoldPosition", PowerUp)

}  // namespace objects::powerUps
