#pragma once
// The engine's playable sound: one platform sound, at most one playing
// channel and a volume-and-pan transform of its own. On top of the platform
// sound it adds an own volume in [0, 1], the sound front end's global volume
// and mute, loudness and pan from the distance to a target object, looping
// (9999 platform loops, restarted when they run out), pausing that remembers
// the position, volume fades through the engine's tweens, a completion
// callback, focus handling and level metering.
//
// The effective volume is mute x global volume x own volume x proximity; it
// is pushed to the channel at load, at every volume assignment and at every
// update step, so a change of the global volume reaches a playing sound at
// its next step.
//
// Most sound objects belong to the sound front end, which updates them, tells
// them of focus changes and destroys the ones that are not persistent at
// every state switch. A destroyed sound object stays usable: the next load
// resets it. The channel's completion listener holds the object weakly.
//
// A sound object keeps its last channel and transform, each in a recycler
// of one that the object owns, and its completion listener when it stops
// or resets, and plays its next sound with them once nobody else holds
// them: once warm, starting and stopping allocate nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/ClassInfo.h"
#include "core/Recycler.h"
#include "core/Value.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"
#include "platform/events/EventDispatcher.h"

namespace platform::events {
class Event;
}
namespace platform::media {
class Sound;
class SoundChannel;
class SoundTransform;
}  // namespace platform::media
namespace orb {
class OrbObject;
}

namespace orb::system {

class OrbSound : public OrbBasic {
    CORE_CLASS(OrbSound)
public:
    using Callback = util::FunctionValue<void()>;

    // Plays nothing until loaded; it does not exist until then.
    OrbSound();
    ~OrbSound() override;

    // The sound's place in the world, used only by proximity.
    double x = 0;
    double y = 0;
    // Survives the sound front end's unforced destroy at a state switch.
    bool persist = false;
    // From the stream's tag (loadStream, loadByteArray).
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0;
    // Peak levels of the playing channel divided by the transform's volume.
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    // Finishing or stopping resets the object, which can then be recycled.
    bool autoDestroy = false;
    // Called each time the channel reports completion.
    Callback onComplete;
    // Milliseconds: the channel's position while playing, the resume
    // position while paused.
    double time = 0;
    core::Ref<platform::media::Sound> _sound;
    core::Ref<platform::media::SoundChannel> _channel;
    core::Ref<platform::media::SoundTransform> _transform;
    bool _paused = false;
    // Always within [0, 1].
    double _volume = 1;
    // The proximity factor.
    double _volumeAdjust = 1;
    bool _looped = false;
    core::Ref<OrbObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

    void destroy() override;
    // Not alive, not existing, channel stopped, position 0; the sound stays.
    void kill() override;
    // Position, proximity, transform and levels of a playing sound.
    void update() override;

    virtual void reset();
    // `sound` is a platform sound or an asset id; anything else loads no
    // sound (play then does nothing).
    virtual OrbSound* loadEmbedded(const core::Value& sound, bool looped = false, bool autoDestroy = false,
                                   Callback onComplete = nullptr);
    // A new instance of a class of platform sounds.
    virtual OrbSound* loadEmbedded(const core::ClassInfo& soundClass, bool looped = false, bool autoDestroy = false,
                                   Callback onComplete = nullptr);
    // A sound fetched from the address, playable once it arrives.
    virtual OrbSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                                 Callback onComplete = nullptr);
    // A sound decoded from the bytes of an Ogg Vorbis file.
    virtual OrbSound* loadByteArray(std::span<const uint8_t> bytes, bool looped = false, bool autoDestroy = false,
                                    Callback onComplete = nullptr);
    // Loudness (and, with pan, the pan) from the distance between (x, y) and
    // the target, falling to nothing at the radius.
    virtual OrbSound* proximity(double x, double y, OrbObject* target, double radius, bool pan = true);
    // Without forceRestart a playing sound plays on; a paused one resumes.
    virtual OrbSound* play(bool forceRestart = false);
    virtual OrbSound* resume();
    virtual OrbSound* pause();
    virtual OrbSound* stop();
    // Tweens the own volume from where it stands to the target (none: 0)
    // over the seconds of game time; the sound plays on at the end. The
    // tween is not kept: a fade cannot be cancelled here, and two fades on
    // one sound both write the volume.
    virtual OrbSound* fadeOut(double seconds = 1, std::optional<double> toVolume = std::nullopt);
    // Tweens the own volume from one value to another; starts no playback.
    virtual OrbSound* fadeIn(double seconds = 1, double fromVolume = 0, double toVolume = 1);
    // The fades' per-step function.
    virtual void volumeTween(double value);
    virtual double getActualVolume() const;
    virtual void setPosition(double x = 0, double y = 0);
    virtual void updateTransform();
    virtual void startSound(double position);
    // The channel's completion.
    virtual void stopped(platform::events::Event* event = nullptr);
    // Makes now what the first play takes (a channel and the completion
    // listener), for a sound object made ahead of a moment that must not
    // allocate.
    void readyToPlay();
    // With destroySound, only reset.
    virtual void cleanup(bool destroySound, bool resetPosition = true, bool resetFading = true);
    virtual void gotID3(platform::events::Event* event = nullptr);
    virtual void onFocus();
    virtual void onFocusLost();
    virtual bool get_playing() const;
    virtual double get_volume() const;
    // Bounded to [0, 1]; answers the value given.
    virtual double set_volume(double value);
    virtual double get_pan() const;
    // Heard from the next updateTransform.
    virtual double set_pan(double value);

private:
    // The channel's completion listener, made once for every channel of
    // this object.
    void makeCompleteHandler();
    void forgetChannel();
    void forgetSound();
    // The common tail of the three loads.
    OrbSound* finishLoad(bool looped, bool autoDestroy, Callback onComplete);
    void listenForTag();

    platform::events::ListenerId _completeListener = 0;
    platform::events::ListenerId _id3Listener = 0;
    // The channel's completion, made once, for every channel of this object.
    std::shared_ptr<const platform::events::Listener> _completeHandler;
    // What the last stop and reset let go of, for the next start and reset.
    core::Recycler<platform::media::SoundChannel> _spareChannel;
    core::Recycler<platform::media::SoundTransform> _spareTransform;
};

}  // namespace orb::system
