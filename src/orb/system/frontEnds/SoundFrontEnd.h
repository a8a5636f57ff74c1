#pragma once
// The global volume and mute that every sound object multiplies into its
// output, the one music object, the pool of reusable sound objects and the
// cache of loaded sound data by asset id. The volume and mute are read once
// from the engine's save slot at start-up and never written back; the
// keyboard's volume and mute keys change them for the run only.
//
// State switches destroy the sounds that are not persistent (the music made
// by playMusic is); game resets destroy them all. Destroyed sound objects stay
// in `list` and are recycled.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PeakCount.h"
#include "core/Value.h"
#include "orb/group/OrbTypedGroup.h"
#include "orb/util/FunctionValue.h"

namespace platform::media {
class Sound;
}
namespace orb::system {
class OrbSound;
}

namespace orb::system::frontEnds {

class SoundFrontEnd : public core::Object {
    CORE_CLASS(SoundFrontEnd)
public:
    using Callback = util::FunctionValue<void()>;
    using VolumeHandler = util::FunctionValue<void(double)>;

    SoundFrontEnd();
    ~SoundFrontEnd() override;

    core::Ref<OrbSound> music;
    // While true every sound's output volume is 0.
    bool muted = false;
    // Told the audible volume (0 while muted) on every volume change and
    // mute toggle.
    VolumeHandler volumeHandler;
    std::vector<std::string> volumeUpKeys{"PLUS", "NUMPADPLUS"};
    std::vector<std::string> volumeDownKeys{"MINUS", "NUMPADMINUS"};
    std::vector<std::string> muteKeys{"ZERO", "NUMPADZERO"};
    // There is no sound tray in this system.
    bool soundTrayEnabled = true;
    core::Ref<group::OrbTypedGroup<OrbSound>> list;
    // 0 to 1; written through set_volume.
    double volume = 1;
    std::map<std::string, core::Ref<platform::media::Sound>> _soundCache;

    // Starts `music` (made on first use) with the sound, looping by default,
    // and marks it persistent.
    virtual void playMusic(const core::Value& music, double volume = 1, bool looped = true);
    // A recycled sound object loaded with the sound, or with the stream at
    // the URL when there is no sound; null (and nothing made) with neither.
    virtual OrbSound* load(const core::Value& embeddedSound = nullptr, double volume = 1, bool looped = false,
                           bool autoDestroy = false, bool autoPlay = false, const std::string& url = "",
                           Callback onComplete = nullptr);
    // The sound data of an asset id, loaded once; an id that cannot be
    // loaded is remembered as empty.
    virtual core::Ref<platform::media::Sound> cache(const std::string& embeddedSound);
    // Makes the sound objects of `list` ready to play (OrbSound::readyToPlay)
    // and more until `sounds` can play at once beside those it keeps paused,
    // with a place for a play that finds every channel busy: as many sounds
    // at once then start without allocating. The ledger of room made ahead (core::Reservations)
    // holds the sounds playing at once to `sounds`.
    void reserve(size_t sounds);
    // A recycled sound object playing the asset's sound.
    virtual OrbSound* play(const std::string& embeddedSound, double volume = 1, bool looped = false,
                           bool autoDestroy = true, Callback onComplete = nullptr);
    virtual OrbSound* stream(const std::string& url, double volume = 1, bool looped = false, bool autoDestroy = true,
                             Callback onComplete = nullptr);
    // Pausing needs the active flag; resuming does not.
    virtual void pause();
    virtual void resume();
    // Without force, the music and the persistent sounds survive. The data
    // cache is kept.
    virtual void destroy(bool forceDestroy = false);
    virtual void update();
    virtual void onFocusLost();
    virtual void onFocus();
    // The save slot's "volume" (missing: 0.5) and "mute" (missing: not muted).
    virtual void loadSavedPrefs();
    // Clamped to 0..1 (a value that is not a number counts as 0).
    virtual double set_volume(double volume);

private:
    // Notes the sounds of `list` playing now, in builds that keep the
    // ledger of room made ahead (core::Reservations).
    void countPlaying();
    // The most sounds of `list` playing at once since the last reserve.
    core::PeakCount _mostPlaying;
};

}  // namespace orb::system::frontEnds
