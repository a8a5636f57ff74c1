/*
 * Sets `reversePower` on the knight when activated and clears it on deactivation; the running time
 * and the sound go to `activateTimed` with both callbacks.
 */
#include "objects/powerUps/Reverse.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

// Serves as the end callback and as the body of `Deactivate`, so both ways out clear the same
// flag.
void reverseOff(Player& knight) { knight.reversePower = false; }

}  // namespace

Reverse::Reverse(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpReverse, utilities::PowerUpType::reverse) {}

Reverse::~Reverse() = default;

void Reverse::Activate(Player* player) {
    activateTimed(
        player, utilities::Sound::reverse, Globals::reverseDuration, [](Player& knight) { knight.reversePower = true; },
        &reverseOff);
}

void Reverse::Deactivate(Player* player) { reverseOff(requireKnight(player)); }

CORE_DEFINE_CLASS(Reverse, "objects.powerUps.Reverse", PowerUp)

}  // namespace objects::powerUps
