/*
 * Runs the inherited splash timeline with a delayed sound, then prepares the name entry and
 * requests it.
 */
#include "states/SplashYav.h"

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/input/keyboard/OrbKey.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "states/EnterNameState.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"

namespace states {

CORE_DEFINE_CLASS(SplashYav, "states.SplashYav", orb::OrbState)

void SplashYav::create() {
    showPicture(utilities::Graphics::splashYav);
    // Timed through after, so a destroy within the first quarter second stops the sound from
    // starting.
    after(SOUND_DELAY_SECONDS, [](StartupSplash&) { orb::OrbG::sound->play(utilities::Sound::splashYav, VOLUME); });
    runTimeline();
}

void SplashYav::handOver() {
    auto nameEntry = core::make<EnterNameState>();
    // Read once, after the fade-out: a SPACE released earlier doesn't count, and without a
    // keyboard object the flag is false.
    nameEntry->ignoreSavedName =
        orb::OrbG::keys &&
        orb::OrbG::keys->checkKeyStatus(std::vector<std::string>{"SPACE"}, orb::input::keyboard::OrbKey::PRESSED);
    if (orb::OrbG::game) orb::OrbG::game->_requestedState = nameEntry;
}

}  // namespace states
