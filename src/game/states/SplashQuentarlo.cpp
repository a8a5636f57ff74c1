/*
 * Shows the first picture with its sound starting at once, then leaves the timing to the inherited
 * timeline, whose end calls handOver.
 */
#include "states/SplashQuentarlo.h"

#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "states/SplashYav.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace states {

CORE_DEFINE_CLASS(SplashQuentarlo, "states.SplashQuentarlo", orb::OrbState)

void SplashQuentarlo::create() {
    showPicture(utilities::Graphics::splashQuentarlo);
    orb::OrbG::sound->play(utilities::Sound::menuRandom4, VOLUME);
    runTimeline();
}

void SplashQuentarlo::handOver() {
    // Only a request: the engine switches at its next update step.
    if (orb::OrbG::game) orb::OrbG::game->_requestedState = core::make<SplashYav>();
}

}  // namespace states
