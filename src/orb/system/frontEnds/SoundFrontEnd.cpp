/*
 * Plays and manages sound through two separate holders: one reusable music object and a group of
 * recycled sounds. load and play take a sound from the group, fill it, set its volume and start
 * it; stream is a form of load. Pausing, updating, focus changes and destruction must therefore
 * visit both holders. Alongside, reserve fills the group ahead of time and countPlaying tracks how
 * many of its sounds play at once.
 */
#include "orb/system/frontEnds/SoundFrontEnd.h"

#include <cmath>

#include "core/Reservations.h"
#include "orb/OrbG.h"
#include "orb/system/OrbSound.h"
#include "orb/util/OrbSave.h"
#include "orb/util/ReflectedProperty.h"
#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"

namespace orb::system::frontEnds {

SoundFrontEnd::SoundFrontEnd() : list(core::make<group::OrbTypedGroup<OrbSound>>()) {}

SoundFrontEnd::~SoundFrontEnd() = default;

void SoundFrontEnd::playMusic(const core::Value& source, double musicVolume, bool looped) {
    // One object serves each track in turn. If it is still active, the old track is cleaned up
    // before the new source is loaded into it.
    if (!music) {
        music = core::make<OrbSound>();
    } else if (music->active) {
        music->cleanup(music->autoDestroy, true, true);
    }
    music->loadEmbedded(source, looped);
    music->set_volume(musicVolume);
    // Makes destroy(false) spare the music; only a forced destroy then ends it.
    music->persist = true;
    music->play();
}

OrbSound* SoundFrontEnd::load(const core::Value& embeddedSound, double soundVolume, bool looped, bool autoDestroy,
                              bool autoPlay, const std::string& url, Callback onComplete) {
    // With neither source there is nothing to play, and no sound is taken from the group. When
    // both are given, the embedded sound wins and the url is ignored.
    if (embeddedSound.isNull() && url.empty()) return nullptr;
    core::Ref<OrbSound> sound = list->recycleMember(&OrbSound::staticClass());
    if (embeddedSound.isNull())
        sound->loadStream(url, looped, autoDestroy, onComplete);
    else
        sound->loadEmbedded(embeddedSound, looped, autoDestroy, onComplete);
    sound->set_volume(soundVolume);
    if (autoPlay) {
        sound->play();
        // Counted after play, so that the new sound is included. With autoPlay off, the sound
        // enters the figure only at a later count.
        countPlaying();
    }
    return sound.get();
}

core::Ref<platform::media::Sound> SoundFrontEnd::cache(const std::string& embeddedSound) {
    auto found = _soundCache.find(embeddedSound);
    if (found != _soundCache.end()) return found->second;
    core::Ref<platform::media::Sound> data = platform::assets::Assets::getSound(embeddedSound);
    // Whatever getSound returned is stored, even null, so a later call for the same name gets this
    // entry without asking the assets again.
    _soundCache[embeddedSound] = data;
    return data;
}

void SoundFrontEnd::reserve(size_t sounds) {
    // Those there already are taken first. A sound kept without a channel
    // (a paused loop waiting for its turn) holds its place beside the ones
    // playing, and a play asked while every channel is busy takes a place
    // before it finds none: the list holds those too.
    size_t idle = 0;
    list->forEachMember([&idle](OrbSound* sound) {
        if (!sound) return;
        sound->readyToPlay();
        if (sound->exists && !sound->get_playing()) ++idle;
    });
    // Asking for 8 sounds with 2 idle ones gives 8 + 2 + 1 = 11 places: a list of 5 members gains
    // 6, and one that already has 11 or more gains none.
    const size_t places = sounds + idle + 1;
    while (list->members.size() < places) {
        // Made without a sound, so not existing: the next play takes it.
        auto sound = core::make<OrbSound>();
        sound->readyToPlay();
        list->add(sound);
    }
    // Every sound of the list may play at once: a play past them adds one.
    list->reserveMembers(0, "sounds");
    // What the sounds made are for is the most playing at once (the mixer
    // plays no more than its channels), not the sounds made.
    _mostPlaying.restart(0);
    // The restart has just forgotten the earlier peak, so sounds already playing are counted at
    // once as the new starting figure.
    countPlaying();
    // The lambda reads the peak when it is called, not now, so plays made in between are included.
    core::Reservations::asked("sounds playing", sounds, *this, [this] { return _mostPlaying.most(); });
}

// Records how many members of the group play at this moment, as a candidate for the peak. Music
// lies outside the group and is not counted. When counting is switched off at compile time, the
// body disappears.
void SoundFrontEnd::countPlaying() {
    if constexpr (core::PeakCount::kCounted) {
        // A plain pass over the members: a visitor would allocate.
        size_t playing = 0;
        for (const core::Ref<OrbBasic>& member : list->members)
            if (member && static_cast<const OrbSound*>(member.get())->get_playing()) ++playing;
        _mostPlaying.held(playing);
    }
}

OrbSound* SoundFrontEnd::play(const std::string& embeddedSound, double soundVolume, bool looped, bool autoDestroy,
                              Callback onComplete) {
    // Goes through the cache, so repeated plays of one name share the same sound data while each
    // takes its own member of the group.
    core::Ref<platform::media::Sound> data = cache(embeddedSound);
    core::Ref<OrbSound> sound = list->recycleMember(&OrbSound::staticClass());
    sound->loadEmbedded(core::Value(data), looped, autoDestroy, onComplete);
    sound->set_volume(soundVolume);
    sound->play();
    countPlaying();
    return sound.get();
}

OrbSound* SoundFrontEnd::stream(const std::string& url, double soundVolume, bool looped, bool autoDestroy,
                                Callback onComplete) {
    // The null first argument makes load take the url branch; an empty url therefore returns null.
    return load(nullptr, soundVolume, looped, autoDestroy, true, url, onComplete);
}

void SoundFrontEnd::pause() {
    if (music && music->active) music->pause();
    list->forEachMember([](OrbSound* sound) {
        if (sound && sound->exists && sound->active) sound->pause();
    });
}

// Unlike pause, this does not test active, so existing sounds that are inactive are reached as
// well.
void SoundFrontEnd::resume() {
    if (music) music->resume();
    list->forEachMember([](OrbSound* sound) {
        if (sound && sound->exists) sound->resume();
    });
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        music->destroy();
        // Clearing the reference makes the next playMusic create a new object. The group's sounds
        // are only destroyed, not taken out of the list here.
        music = nullptr;
    }
    list->forEachMember([forceDestroy](OrbSound* sound) {
        if (sound && (forceDestroy || !sound->persist)) sound->destroy();
    });
}

void SoundFrontEnd::update() {
    if (music && music->active) music->update();
    if (list->active) list->update();
}

// Every non-null sound is told, without testing exists or active; onFocus matches this.
void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    list->forEachMember([](OrbSound* sound) {
        if (sound) sound->onFocusLost();
    });
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    list->forEachMember([](OrbSound* sound) {
        if (sound) sound->onFocus();
    });
}

void SoundFrontEnd::loadSavedPrefs() {
    const core::Ref<core::Record> data = OrbG::save ? OrbG::save->data : nullptr;
    const core::Value savedVolume = data ? data->get("volume") : core::Value();
    // Only a missing value falls back to 0.5, which includes having no save or no data; a saved 0
    // stays silent. Going through set_volume also clamps it, so a saved 1.5 becomes 1.
    set_volume(savedVolume.isNull() ? 0.5 : savedVolume.asFloat());
    const core::Value savedMute = data ? data->get("mute") : core::Value();
    muted = !savedMute.isNull() && savedMute.asInt() != 0;
}

// Clamps to 0..1: -0.2 gives 0 and 1.7 gives 1. The first test is negated because comparisons with
// NaN are false.
double SoundFrontEnd::set_volume(double newVolume) {
    if (!(newVolume >= 0)) newVolume = 0;  // NaN too
    if (newVolume > 1) newVolume = 1;
    // While muted, the handler hears 0 but the field keeps the real level: setting 0.7 sends 0.0
    // and stores 0.7. The handler runs before the assignment, so reading volume inside it gives
    // the old value.
    if (volumeHandler) volumeHandler(muted ? 0.0 : newVolume);
    return volume = newVolume;
}

CORE_DEFINE_CLASS(SoundFrontEnd, "orb.system.frontEnds.SoundFrontEnd", core::Object, [](core::ClassInfo& c) {
    c.field("muted", &SoundFrontEnd::muted);
    c.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
    c.field("music", &SoundFrontEnd::music);
    c.field("list", &SoundFrontEnd::list);
    util::fieldWithSetter(c, "volume", &SoundFrontEnd::volume, &SoundFrontEnd::set_volume);
    c.function("pause", &SoundFrontEnd::pause);
    c.function("resume", &SoundFrontEnd::resume);
    c.function("update", &SoundFrontEnd::update);
    c.function("loadSavedPrefs", &SoundFrontEnd::loadSavedPrefs);
})

}  // namespace orb::system::frontEnds
