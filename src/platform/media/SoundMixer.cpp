/*
 * Keeps the volume and pan of the whole mix in one main-thread transform and passes everything
 * else on to MixerEngine. The engine receives finished left and right gains, so each change must
 * go through set_soundTransform to be heard.
 */
#include "platform/media/SoundMixer.h"

#include "core/Error.h"
#include "platform/media/MixerEngine.h"

namespace platform::media {

// The header repeats the engine's voice count as a number of its own; the build fails if the two
// drift apart.
static_assert(SoundMixer::channelCount == MixerEngine::kVoiceCount);

namespace {
// Main thread only; the engine keeps the gains the audio thread reads.
SoundTransform& mixTransform() {
    static SoundTransform transform;
    return transform;
}
}  // namespace

core::Ref<SoundTransform> SoundMixer::get_soundTransform() {
    return core::make<SoundTransform>(mixTransform().volume, mixTransform().pan);
}

void SoundMixer::set_soundTransform(core::Ref<SoundTransform> transform) {
    if (!transform) throw core::Error("SoundMixer.soundTransform: give a SoundTransform, not null");
    mixTransform().volume = transform->volume;
    mixTransform().pan = transform->pan;
    MixerEngine::instance().setMixGains(mixTransform().leftGain(), mixTransform().rightGain());
}

void SoundMixer::stopAll() { MixerEngine::instance().stopAll(); }

bool SoundMixer::headless() { return MixerEngine::instance().headless(); }

void SoundMixer::onFrame(int32_t nowMs) { MixerEngine::instance().runFrame(nowMs); }

void SoundMixer::resetForTests() {
    MixerEngine::instance().reset();
    // Goes through the setter so that the engine's gains return to 1 and 1 too.
    set_soundTransform(core::make<SoundTransform>());
}

}  // namespace platform::media
