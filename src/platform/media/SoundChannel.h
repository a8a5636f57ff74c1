#pragma once
// One playing of a Sound, made by Sound::play. While it plays, the mixer
// holds a reference to it, so a channel nobody else keeps still plays to its
// end; "soundComplete" is dispatched on the main thread (from the mixer's
// frame hook) when the sound has played with all its loops. stop() ends it
// without that event. A channel of a sound whose file is still on its way
// (Sound::load) waits, at its start position and silent, until the file
// arrives.

#include "core/ClassInfo.h"
#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundTransform.h"

namespace platform::media {

class SoundChannel : public events::EventDispatcher {
    CORE_CLASS(SoundChannel)
public:
    SoundChannel() = default;

    // Milliseconds into the sound; after a loop it starts again from the
    // play's start time. After the end or stop() it keeps its last value.
    double get_position() const;
    // Loudest sample of each side (0 to 1, after this channel's volume and
    // pan) over the last mixed period; 0 when not playing.
    double get_leftPeak() const;
    double get_rightPeak() const;
    // A copy of the channel's volume and pan.
    core::Ref<SoundTransform> get_soundTransform() const;
    // Copies the transform's values and applies them at once. Raises
    // core::Error for null.
    void set_soundTransform(core::Ref<SoundTransform> transform);
    void stop();

private:
    friend class MixerEngine;
    friend class Sound;
    // As a new channel: no listeners, full volume, centred, at 0.
    void startAfresh();

    int32_t _voice = -1;    // the mixer voice playing this channel, -1 when none
    bool _waiting = false;  // made before its sound's samples arrived; stop() cancels it
    double _volume = 1, _pan = 0;
    double _positionMs = 0;  // the position when no voice plays it
};

}  // namespace platform::media
