#include "objects/powerUps/TripleShot.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

TripleShot::TripleShot(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpTripleshot, utilities::PowerUpType::tripleShot) {}

TripleShot::~TripleShot() = default;

void TripleShot::Activate(Player* player) {
    activateTimed(player, utilities::Sound::splitshot, Globals::splitShotDuration,
                  [](Player& knight) { knight.splitShot = true; });
}

void TripleShot::Deactivate(Player* player) {
    Player& knight = requireKnight(player);
    knight.splitShot = false;
}

CORE_DEFINE_CLASS(TripleShot, "objects.powerUps.TripleShot", PowerUp)

}  // namespace objects::powerUps
