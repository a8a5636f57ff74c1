/*
 * Runs the knight's own haste switches through the shared timed path: EnableHaste when taken,
 * DisableHaste when the time is up or Deactivate is called.
 */
#include "objects/powerUps/Haste.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

void hasteOff(Player& knight) { knight.DisableHaste(); }

}  // namespace

Haste::Haste(double X, double Y) : PowerUp(X, Y, utilities::Graphics::powerUpHaste, utilities::PowerUpType::haste) {}

Haste::~Haste() = default;

void Haste::Activate(Player* player) {
    // The lambda captures nothing, which lets it convert to the plain function pointer that Switch
    // requires.
    activateTimed(
        player, utilities::Sound::haste, Globals::hasteDuration, [](Player& knight) { knight.EnableHaste(); },
        &hasteOff);
}

void Haste::Deactivate(Player* player) { hasteOff(requireKnight(player)); }

CORE_DEFINE_CLASS(Haste, "objects.powerUps.Haste", PowerUp)

}  // namespace objects::powerUps
