#pragma once
// A sound: the decoded samples of one Ogg Vorbis file, played through
// channels of the mixer. Decoding happens once, at load; the samples are
// shared by every channel that plays them and outlive the Sound while one
// still does.
//
// Data that cannot be decoded leaves the Sound empty, with error() telling
// why and one line on the trace: such a Sound has length 0 and play()
// answers null, as when no channel is free.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"

namespace platform::media {

struct PcmData;

class Sound : public events::EventDispatcher {
    CORE_CLASS(Sound)
public:
    Sound() = default;

    // A Sound from the bytes of an Ogg Vorbis file.
    static core::Ref<Sound> fromBytes(std::span<const uint8_t> bytes);

    // Where sounds named by asset id come from: the asset system installs a
    // reader that answers an asset's bytes, or nothing (and reports it on the
    // trace itself) when it has no such asset.
    using AssetReader = std::optional<std::vector<uint8_t>> (*)(const std::string& id);
    static void setAssetReader(AssetReader reader);
    // The Sound of an asset, or null when there is no such asset.
    static core::Ref<Sound> fromAsset(const std::string& id);

    // Replaces the sound's samples with those decoded from the first `length`
    // bytes.
    void loadCompressedDataFromByteArray(std::span<const uint8_t> bytes, size_t length);

    // Milliseconds.
    double get_length() const noexcept;

    // Plays from `startTime` milliseconds, then `loops` more times from
    // `startTime` again, with the transform's volume and pan (full volume,
    // centred without one). Answers the new channel, or null when every
    // channel of the mixer is busy or the sound holds no samples.
    core::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0,
                                 const core::Ref<SoundTransform>& sndTransform = nullptr);

    // Why the last load failed; empty when it did not.
    const std::string& error() const noexcept { return _error; }

private:
    void decode(std::span<const uint8_t> bytes, const std::string& origin);

    std::shared_ptr<const PcmData> _pcm;
    std::string _error;
};

}  // namespace platform::media
