#pragma once
// The engine's own sound front end in place of the match world's recorder,
// for the match benchmarks: what the match plays goes through the sound
// objects and their channels into the mixer, headless (the world's window is
// the headless backend), as in the game. The world must outlive it.

#include "orb/OrbG.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/media/SoundMixer.h"
#include "platform/system/Application.h"

namespace matchbench {

class MatchSounds {
public:
    MatchSounds() : _recorder(orb::OrbG::sound) {
        platform::media::SoundMixer::resetForTests();
        orb::OrbG::sound = core::make<orb::system::frontEnds::SoundFrontEnd>();
    }
    ~MatchSounds() {
        orb::OrbG::sound->destroy(true);
        platform::media::SoundMixer::resetForTests();
        orb::OrbG::sound = _recorder;
    }
    MatchSounds(const MatchSounds&) = delete;
    MatchSounds& operator=(const MatchSounds&) = delete;

    // What the game's frame does for its sounds before the step: the
    // application's frame hook moves the mixer's channels on to the clock
    // (and hands out their completions), then the engine's step updates the
    // sound objects.
    static void beforeStep() {
        platform::media::SoundMixer::onFrame(platform::system::getTimer());
        orb::OrbG::sound->update();
    }

private:
    core::Ref<orb::system::frontEnds::SoundFrontEnd> _recorder;
};

}  // namespace matchbench
