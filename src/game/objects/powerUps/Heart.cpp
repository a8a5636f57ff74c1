/*
 * Adds lives at once and then removes the box through the base Activate, with no switch-off left
 * on the knight.
 */
#include "objects/powerUps/Heart.h"

#include "objects/Player.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace objects::powerUps {

using utilities::Globals;

Heart::Heart(double X, double Y) : PowerUp(X, Y, utilities::Graphics::powerUpHeart, utilities::PowerUpType::heart) {}

Heart::~Heart() = default;

void Heart::Activate(Player* player) {
    Player& knight = requireKnight(player);
    playSound(utilities::Sound::menuArpi4);
    const int32_t most = Globals::singlePlayerHeartMax;
    const int32_t golden = Globals::livesPerGoldenHeart;
    // Knight 0 is the single-player match's human knight.
    if (affectsAllPlayers && knight.playerID == 0) {
        // Compared before adding, so the sum stops at the maximum: with a most of 10 and golden 3,
        // 6 lives become 9 and 8 become 10.
        knight.lives = knight.lives >= most - golden ? most : knight.lives + golden;
    } else if (knight.lives < most) {
        ++knight.lives;
    }
    // Reached at full lives too, so the heart is used up even when it adds nothing.
    PowerUp::Activate(player);
}

CORE_DEFINE_CLASS(Heart, "objects.powerUps.Heart", PowerUp)

}  // namespace objects::powerUps
