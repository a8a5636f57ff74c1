#include "platform/media/Sound.h"

#include <algorithm>

#include "core/Trace.h"
#include "platform/media/MixerEngine.h"
#include "platform/media/PcmData.h"

namespace platform::media {

CORE_DEFINE_CLASS(Sound, "platform.media.Sound", events::EventDispatcher, [](core::ClassInfo& c) {
    c.accessor("length", &Sound::get_length);
})

namespace {
Sound::AssetReader soundAssetReader = nullptr;
}

core::Ref<Sound> Sound::fromBytes(std::span<const uint8_t> bytes) {
    auto sound = core::make<Sound>();
    sound->decode(bytes, "sound data");
    return sound;
}

void Sound::setAssetReader(AssetReader reader) { soundAssetReader = reader; }

core::Ref<Sound> Sound::fromAsset(const std::string& id) {
    if (!soundAssetReader) {
        core::trace("Sound: no asset library to load \"" + id + "\" from");
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> bytes = soundAssetReader(id);
    if (!bytes) return nullptr;
    auto sound = core::make<Sound>();
    sound->decode(*bytes, "\"" + id + "\"");
    return sound;
}

void Sound::loadCompressedDataFromByteArray(std::span<const uint8_t> bytes, size_t length) {
    decode(bytes.first(std::min(length, bytes.size())), "sound data");
}

void Sound::decode(std::span<const uint8_t> bytes, const std::string& origin) {
    _pcm = decodeOggVorbis(bytes, _error);
    if (!_pcm) core::trace("Sound: cannot decode " + origin + " as Ogg Vorbis: " + _error);
}

double Sound::get_length() const noexcept { return _pcm ? _pcm->lengthMs() : 0.0; }

core::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const core::Ref<SoundTransform>& sndTransform) {
    if (!_pcm || _pcm->frames() == 0) return nullptr;
    auto channel = core::make<SoundChannel>();
    if (sndTransform) channel->set_soundTransform(sndTransform);
    if (!MixerEngine::instance().start(*channel, _pcm, startTime, loops)) return nullptr;
    return channel;
}

}  // namespace platform::media
