/*
 * Raises one flag on the knight for a limited time; the firing itself is left to whatever reads
 * that flag. The timer and Deactivate both lower it through rapidFireOff.
 */
#include "objects/powerUps/RapidFire.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

namespace {

void rapidFireOff(Player& knight) { knight.rapidFire = false; }

}  // namespace

RapidFire::RapidFire(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpRapidfire, utilities::PowerUpType::rapidFire) {}

RapidFire::~RapidFire() = default;

void RapidFire::Activate(Player* player) {
    // The switch-off is handed over before the flag is raised, so a repeat pick-up clears the old
    // flag first and ends with it set.
    activateTimed(
        player, utilities::Sound::rapidfire, Globals::rapidFireDuration,
        [](Player& knight) { knight.rapidFire = true; }, &rapidFireOff);
}

void RapidFire::Deactivate(Player* player) { rapidFireOff(requireKnight(player)); }

CORE_DEFINE_CLASS(RapidFire, "objects.powerUps.RapidFire", PowerUp)

}  // namespace objects::powerUps
