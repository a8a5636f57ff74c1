#include "objects/powerUps/Reverse.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

Reverse::Reverse(double X, double Y)
    : PowerUp(X, Y, utilities::Graphics::powerUpReverse, utilities::PowerUpType::reverse) {}

Reverse::~Reverse() = default;

void Reverse::Activate(Player* player) {
    activateTimed(player, utilities::Sound::reverse, Globals::reverseDuration,
                  [](Player& knight) { knight.reversePower = true; });
}

void Reverse::Deactivate(Player* player) {
    Player& knight = requireKnight(player);
    knight.reversePower = false;
}

CORE_DEFINE_CLASS(Reverse, "objects.powerUps.Reverse", PowerUp)

}  // namespace objects::powerUps
