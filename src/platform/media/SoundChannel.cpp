/*
 * Ties one channel to the shared MixerEngine, which is asked for position and peaks and told to
 * stop. Volume and pan live in the channel itself; a new transform is stored here first, because
 * the engine is then handed only the channel and no values.
 */
#include "platform/media/SoundChannel.h"

#include "core/Error.h"
#include "platform/media/MixerEngine.h"

namespace platform::media {

CORE_DEFINE_CLASS(SoundChannel, "platform.media.SoundChannel", events::EventDispatcher, [](core::ClassInfo& c) {
    c.accessor("position", &SoundChannel::get_position);
    c.accessor("leftPeak", &SoundChannel::get_leftPeak);
    c.accessor("rightPeak", &SoundChannel::get_rightPeak);
    c.accessor("soundTransform", &SoundChannel::get_soundTransform, &SoundChannel::set_soundTransform);
    c.function("stop", &SoundChannel::stop);
})

double SoundChannel::get_position() const { return MixerEngine::instance().positionMs(*this); }

double SoundChannel::get_leftPeak() const {
    double left, right;
    MixerEngine::instance().peaks(*this, left, right);
    return left;
}

double SoundChannel::get_rightPeak() const {
    double left, right;
    MixerEngine::instance().peaks(*this, left, right);
    return right;
}

core::Ref<SoundTransform> SoundChannel::get_soundTransform() const { return core::make<SoundTransform>(_volume, _pan); }

// The null check comes first, so a refused call leaves volume and pan as they were.
void SoundChannel::set_soundTransform(core::Ref<SoundTransform> transform) {
    if (!transform) throw core::Error("SoundChannel.soundTransform: give a SoundTransform, not null");
    _volume = transform->volume;
    _pan = transform->pan;
    MixerEngine::instance().applyTransform(*this);
}

void SoundChannel::stop() {
    // A waiting channel has no voice yet, so its wait is cancelled here as well.
    _waiting = false;
    MixerEngine::instance().stop(*this);
}

// Leaves _voice and _waiting alone, so the channel must be neither playing nor waiting.
void SoundChannel::startAfresh() {
    removeAllEventListeners();
    _volume = 1;
    _pan = 0;
    _positionMs = 0;
}

}  // namespace platform::media
