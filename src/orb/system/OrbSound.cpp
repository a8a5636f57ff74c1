/*
 * Turns a loaded platform sound into playback that can be paused, faded, looped and placed in the
 * world. The loads reset the object, fill _sound and end in finishLoad; play and resume then reach
 * startSound, which obtains the channel and listens for its completion. Pausing, stopping, killing
 * and completion go through cleanup, which either drops just the channel or resets everything.
 * _channel being set is what counts as playing, while time and _paused carry the position across a
 * pause. Own volume, proximity and the global settings meet in updateTransform.
 */
#include "orb/system/OrbSound.h"

#include <cmath>

#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/TweenOptions.h"
#include "orb/tweens/misc/NumTween.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/media/ID3Info.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "platform/net/URLRequest.h"

namespace orb::system {

using platform::events::Event;
using platform::media::Sound;
using VolumeFunction = util::FunctionValue<void(double)>;

namespace {

// Platform loops of a looped sound started from its beginning; when they run
// out, the completion restarts it.
constexpr int32_t kLoops = 9999;

// Null becomes an absent text, so a tag without a title can be told from one whose title is empty.
std::optional<std::string> tagText(const core::Value& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

}  // namespace

// _alreadyPaused is set here because reset leaves it alone. The destroy inside reset finds no
// channel or sound yet, so both forget functions return at once.
OrbSound::OrbSound() : _spareChannel(1), _spareTransform(1) {
    _alreadyPaused = false;
    _volumeAdjust = 1;
    reset();
}

OrbSound::~OrbSound() {
    // The channel may outlive this object in the mixer: it must not call back.
    forgetChannel();
    forgetSound();
}

void OrbSound::forgetChannel() {
    if (!_channel) return;
    // The listener comes off before the stop, so nothing the stop might report can reach stopped()
    // and start a looped sound again.
    _channel->removeEventListener(Event::SOUND_COMPLETE, _completeListener);
    _completeListener = 0;
    _channel->stop();
    // Played again by the next start once nobody else holds it: the mixer
    // may, while it reports the channel's end.
    _spareChannel.giveBackOnceFree(std::move(_channel));
}

void OrbSound::forgetSound() {
    if (!_sound) return;
    // An id of 0 means that no tag listener is registered, as with embedded sounds; the others
    // must take theirs off before the reference goes.
    if (_id3Listener) _sound->removeEventListener(Event::ID3, _id3Listener);
    _id3Listener = 0;
    _sound = nullptr;
}

// Destroys first, then restores the defaults, so exists stays false until finishLoad sets it.
// persist is not touched and keeps its value.
void OrbSound::reset() {
    destroy();
    time = 0;
    _paused = false;
    x = 0;
    y = 0;
    _volume = 1;
    _volumeAdjust = 1;
    _looped = false;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = 0;
    amplitudeLeft = 0;
    amplitudeRight = 0;
    autoDestroy = false;
    // A recycled transform still carries the last sound's volume and pan. The volume is put back
    // to 1 here, and the pan to 0 below for either kind.
    if (!_transform) {
        _transform = _spareTransform.take();
        if (_transform)
            _transform->volume = 1;
        else
            _transform = core::make<platform::media::SoundTransform>();
    }
    _transform->pan = 0;
}

// Leaves the object without a transform, so updateTransform and set_pan do nothing until reset
// supplies one. Since every load begins with a reset, loading is enough to bring the object back.
void OrbSound::destroy() {
    if (_transform) _spareTransform.giveBackOnceFree(std::move(_transform));
    exists = false;
    active = false;
    _target = nullptr;
    name = std::nullopt;
    artist = std::nullopt;
    forgetChannel();
    forgetSound();
    onComplete = nullptr;
    OrbBasic::destroy();
}

void OrbSound::kill() {
    OrbBasic::kill();
    cleanup(false, true);
}

// Must run after the load's cleanup(true), which would wipe the loop flag, autoDestroy and the
// callback set here. exists becomes true even if no sound was found; the first play then fails in
// startSound and clears it again.
OrbSound* OrbSound::finishLoad(bool looped, bool destroyWhenDone, Callback complete) {
    _looped = looped;
    autoDestroy = destroyWhenDone;
    updateTransform();
    exists = true;
    onComplete = std::move(complete);
    return this;
}

OrbSound* OrbSound::loadEmbedded(const core::Value& source, bool looped, bool destroyWhenDone, Callback complete) {
    cleanup(true);
    if (core::Ref<Sound> sound = source.as<Sound>()) {
        _sound = sound;
    } else if (source.isString()) {
        _sound = platform::assets::Assets::getSound(source.toString());
    }
    return finishLoad(looped, destroyWhenDone, std::move(complete));
}

OrbSound* OrbSound::loadEmbedded(const core::ClassInfo& soundClass, bool looped, bool destroyWhenDone,
                                 Callback complete) {
    cleanup(true);
    // A class that is no platform sound, or cannot be created, leaves _sound null.
    if (soundClass.isSubclassOf(Sound::staticClass()) && soundClass.canCreate())
        _sound = core::ref_cast<Sound>(soundClass.create());
    return finishLoad(looped, destroyWhenDone, std::move(complete));
}

void OrbSound::listenForTag() {
    // The sound holds the listener and this object holds the sound, so a strong reference here
    // would close a cycle and keep both alive.
    core::WeakRef<OrbSound> self(this);
    _id3Listener = _sound->addEventListener(Event::ID3, [self](Event& event) {
        if (OrbSound* sound = self.get()) sound->gotID3(&event);
    });
}

OrbSound* OrbSound::loadStream(const std::string& url, bool looped, bool destroyWhenDone, Callback complete) {
    cleanup(true);
    _sound = core::make<Sound>();
    // Listens before loading starts, so a tag reported during the load itself is not missed.
    listenForTag();
    _sound->load(core::make<platform::net::URLRequest>(url));
    return finishLoad(looped, destroyWhenDone, std::move(complete));
}

OrbSound* OrbSound::loadByteArray(std::span<const uint8_t> bytes, bool looped, bool destroyWhenDone,
                                  Callback complete) {
    cleanup(true);
    _sound = core::make<Sound>();
    listenForTag();
    _sound->loadCompressedDataFromByteArray(bytes, bytes.size());
    return finishLoad(looped, destroyWhenDone, std::move(complete));
}

OrbSound* OrbSound::proximity(double soundX, double soundY, OrbObject* target, double radius, bool pan) {
    x = soundX;
    y = soundY;
    _target = core::Ref<OrbObject>(target);
    _radius = radius;
    _proximityPan = pan;
    return this;
}

// With a sound paused at 4000 ms, play() resumes at 4000, whereas play(true) first clears the
// pause and the position and so starts from 0.
OrbSound* OrbSound::play(bool forceRestart) {
    if (!exists) return this;
    if (forceRestart) {
        cleanup(false, true);
    } else if (_channel) {
        return this;
    }
    if (_paused) {
        resume();
    } else {
        startSound(0);
    }
    return this;
}

OrbSound* OrbSound::resume() {
    if (_paused) startSound(time);
    return this;
}

OrbSound* OrbSound::pause() {
    if (!_channel) return this;
    // The position has to be read before cleanup lets go of the channel. Passing false for
    // resetPosition then keeps time and _paused for resume.
    time = _channel->get_position();
    _paused = true;
    cleanup(false, false);
    return this;
}

// With autoDestroy this is a full reset, which drops the loaded sound and the callback too;
// otherwise play can start the same sound again. onComplete is not called on this path.
OrbSound* OrbSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

// The starting volume is read once, at the call. Each step goes through volumeTween to set_volume,
// so it is bounded to [0, 1] and pushed to the channel.
OrbSound* OrbSound::fadeOut(double seconds, std::optional<double> toVolume) {
    tweens::OrbTween::num(_volume, toVolume.value_or(0), seconds, nullptr,
                          VolumeFunction::method<&OrbSound::volumeTween>(this));
    return this;
}

OrbSound* OrbSound::fadeIn(double seconds, double fromVolume, double toVolume) {
    tweens::OrbTween::num(fromVolume, toVolume, seconds, nullptr, VolumeFunction::method<&OrbSound::volumeTween>(this));
    return this;
}

void OrbSound::volumeTween(double value) { set_volume(value); }

// Leaves out the global volume and mute: own volume 0.5 at proximity 0.4 answers 0.2 even while
// everything is muted.
double OrbSound::getActualVolume() const { return _volume * _volumeAdjust; }

void OrbSound::setPosition(double newX, double newY) {
    x = newX;
    y = newY;
}

void OrbSound::updateTransform() {
    if (!_transform) return;
    const frontEnds::SoundFrontEnd* global = OrbG::sound.get();
    // Without a sound front end nothing is muted and the global volume counts as 1. For example,
    // global 0.8, own 0.5 and proximity 0.5 give 0.2.
    const double mute = global && global->muted ? 0 : 1;
    const double globalVolume = global ? global->volume : 1;
    _transform->volume = mute * globalVolume * _volume * _volumeAdjust;
    if (_channel) _channel->set_soundTransform(_transform);
}

void OrbSound::startSound(double position) {
    time = position;
    _paused = false;
    // A looped sound resumed at 1500 ms gets 0 loops and plays its remainder once; its completion
    // then makes stopped() start it from 0 with the full count.
    const int32_t loops = _looped && position == 0 ? kLoops : 0;
    _channel = _sound ? _sound->play(time, loops, _transform, _spareChannel) : nullptr;
    if (_channel) {
        makeCompleteHandler();
        _completeListener = _channel->addSharedEventListener(Event::SOUND_COMPLETE, _completeHandler);
        active = true;
    } else {
        // No free channel, or nothing loaded to play: ignored by play until
        // it is loaded again.
        exists = false;
        active = false;
    }
}

// This object owns the handler, so the handler refers back weakly; a strong reference would keep
// the object alive for good.
void OrbSound::makeCompleteHandler() {
    if (_completeHandler) return;
    core::WeakRef<OrbSound> self(this);
    _completeHandler = std::make_shared<const platform::events::Listener>([self](Event& event) {
        if (OrbSound* sound = self.get()) sound->stopped(&event);
    });
}

// Touches neither the loaded sound nor the playing state, so it can be called before a load.
void OrbSound::readyToPlay() {
    // With room for the completion listener that its first play adds.
    _spareChannel.reserve(1, [] {
        auto channel = core::make<platform::media::SoundChannel>();
        channel->reserveListeners(1);
        return channel;
    });
    makeCompleteHandler();
}

void OrbSound::stopped(Event*) {
    // The callback may drop the last reference to this object, or replace
    // itself: both stay alive until it returns.
    core::Ref<OrbSound> keep(this);
    if (onComplete) {
        const Callback complete = onComplete;
        complete();
    }
    // The channel must be dropped before play, which returns early while one is held. Position 0
    // also gives the restart its full loop count.
    if (_looped) {
        cleanup(false, true);
        play();
    } else {
        cleanup(autoDestroy, true);
    }
}

// Without destroySound the loaded sound, the callback and exists remain, so play works again
// afterwards. With it the other arguments have no effect, since reset already clears the channel,
// the position and the pause.
void OrbSound::cleanup(bool destroySound, bool resetPosition, bool) {
    if (destroySound) {
        reset();
        return;
    }
    forgetChannel();
    active = false;
    if (resetPosition) {
        time = 0;
        _paused = false;
    }
}

void OrbSound::gotID3(Event*) {
    if (!_sound) return;
    if (core::Ref<platform::media::ID3Info> tag = _sound->get_id3()) {
        name = tagText(tag->songName);
        artist = tagText(tag->artist);
    }
    // One tag event is enough: the listener goes after the first, even if that brought no tag.
    if (_id3Listener) _sound->removeEventListener(Event::ID3, _id3Listener);
    _id3Listener = 0;
}

void OrbSound::onFocus() {
    // Resumes only what losing focus had paused. A sound that was stopped has _paused false, so
    // resume leaves it silent.
    if (!_alreadyPaused) resume();
}

void OrbSound::onFocusLost() {
    // Recorded before pause(), which sets _paused itself; afterwards a sound paused by the game
    // would look the same as one paused here.
    _alreadyPaused = _paused;
    pause();
}

void OrbSound::update() {
    if (!_channel) return;
    time = _channel->get_position();

    double factor = 1;
    if (_target) {
        const double dx = _target->x - x, dy = _target->y - y;
        // A target 30 across and 40 down at radius 100 gives r = 0.5 and a factor of 0.5. From the
        // radius outwards the factor is 0.
        double r = std::sqrt(dx * dx + dy * dy) / _radius;
        // Without a radius the sound is heard on the target's own spot
        // only (0 / 0), never as not a number.
        if (!(r >= 0)) r = 0;
        factor = r > 1 ? 0 : 1 - r;
        if (_proximityPan && _transform) {
            // Positive when the sound lies to the right of the target: 50 units at radius 100 pan
            // to 0.5. The value reaches the channel through the updateTransform below.
            double pan = (x - _target->x) / _radius;
            pan = pan < -1 ? -1 : (pan > 1 ? 1 : pan);
            if (std::isnan(pan)) pan = 0;
            _transform->pan = pan;
        }
    }
    _volumeAdjust = factor;
    updateTransform();
    // updateTransform may not have a channel any more only if a volume
    // handler stopped it; levels need both.
    if (_channel && _transform && _transform->volume > 0) {
        amplitudeLeft = _channel->get_leftPeak() / _transform->volume;
        amplitudeRight = _channel->get_rightPeak() / _transform->volume;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitude = 0;
        amplitudeLeft = 0;
        amplitudeRight = 0;
    }
}

bool OrbSound::get_playing() const { return _channel != nullptr; }

double OrbSound::get_volume() const { return _volume; }

double OrbSound::set_volume(double value) {
    _volume = value < 0 ? 0 : (value > 1 ? 1 : value);
    updateTransform();
    return value;
}

double OrbSound::get_pan() const { return _transform ? _transform->pan : 0; }

// With a target and proximity panning on, the next update of a playing sound overwrites this
// value.
double OrbSound::set_pan(double value) {
    if (_transform) _transform->pan = value;
    return value;
}

namespace {

// Registers members under their names. volume goes through its setter, so an assignment by name is
// bounded and heard as well; playing has no setter and is read-only.
void describeSound(core::ClassInfo& c) {
    c.field("x", &OrbSound::x);
    c.field("y", &OrbSound::y);
    c.field("persist", &OrbSound::persist);
    c.field("amplitude", &OrbSound::amplitude);
    c.field("amplitudeLeft", &OrbSound::amplitudeLeft);
    c.field("amplitudeRight", &OrbSound::amplitudeRight);
    c.field("autoDestroy", &OrbSound::autoDestroy);
    c.field("time", &OrbSound::time);
    c.accessor("playing", &OrbSound::get_playing);
    c.accessor("volume", &OrbSound::get_volume, &OrbSound::set_volume);
    c.accessor("pan", &OrbSound::get_pan, &OrbSound::set_pan);
    c.function("play", &OrbSound::play);
    c.function("pause", &OrbSound::pause);
    c.function("resume", &OrbSound::resume);
    c.function("stop", &OrbSound::stop);
    c.function("fadeIn", &OrbSound::fadeIn);
    c.function("volumeTween", &OrbSound::volumeTween);
    c.function("getActualVolume", &OrbSound::getActualVolume);
    c.function("setPosition", &OrbSound::setPosition);
    c.function("updateTransform", &OrbSound::updateTransform);
    c.function("onFocus", &OrbSound::onFocus);
    c.function("onFocusLost", &OrbSound::onFocusLost);
}

}  // namespace

CORE_DEFINE_CLASS(OrbSound, "orb.system.OrbSound", OrbBasic, describeSound)

}  // namespace orb::system
