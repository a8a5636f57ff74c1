#pragma once
// A sound: the decoded samples of one Ogg Vorbis file, played through
// channels of the mixer. Decoding happens once, at load; the samples are
// shared by every channel that plays them and outlive the Sound while one
// still does.
//
// Data that cannot be decoded leaves the Sound empty, with error() telling
// why and one line on the trace: such a Sound has length 0 and play()
// answers null, as when no channel is free.
//
// A decoded file that names a title or an artist in its comments makes the
// Sound dispatch "id3" once the names are in get_id3() (during the load
// that decoded it).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Recycler.h"
#include "platform/events/EventDispatcher.h"
#include "platform/media/ID3Info.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/SoundTransform.h"
#include "platform/net/URLLoader.h"

namespace platform::media {

struct PcmData;

class Sound : public events::EventDispatcher {
    CORE_CLASS(Sound)
public:
    // The largest file load() takes.
    static constexpr size_t MAX_STREAM_BYTES = size_t{64} << 20;
    // The time a whole file may take to arrive.
    static constexpr int32_t STREAM_TIMEOUT_MS = 5 * 60 * 1000;

    Sound() = default;
    ~Sound() override;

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

    // Fetches an Ogg Vorbis file from an http or https address, without
    // blocking (as a URLLoader does; a load still running is dropped), and
    // takes its samples once the whole file has arrived. The end comes as
    // events on the main thread, never from load(): "complete" when the file
    // arrived and decoded (after its "id3", if any), or "ioError"
    // (IOErrorEvent) telling why not, with one line on the trace. Until the
    // file has arrived the sound has length 0, and play() answers a channel
    // that starts when it arrives; one that cannot start then (the load
    // failed and no listener of "ioError" loaded again, or every channel of
    // the mixer is busy) ends at once with its "soundComplete". Raises
    // core::Error for a null request.
    void load(const core::Ref<net::URLRequest>& stream);

    // The song name and artist of the file last decoded (both null when it
    // named none, or before any).
    core::Ref<ID3Info> get_id3() const { return _id3; }

    // Milliseconds.
    double get_length() const noexcept;

    // Plays from `startTime` milliseconds, then `loops` more times from
    // `startTime` again, with the transform's volume and pan (full volume,
    // centred without one). Answers the new channel, or null when every
    // channel of the mixer is busy or the sound holds no samples (and is not
    // loading any).
    core::Ref<SoundChannel> play(double startTime = 0, int32_t loops = 0,
                                 const core::Ref<SoundTransform>& sndTransform = nullptr);
    // The same, played on a channel taken from `channels` when it has one
    // that nobody else holds (so no longer playing or waiting) instead of a
    // new channel: it starts afresh, without listeners, at full volume and
    // centred until the transform says otherwise. When nothing plays, the
    // channel goes back. Lets a player that starts and stops sounds all the
    // time, and gives its channels back, do so without allocating.
    core::Ref<SoundChannel> play(double startTime, int32_t loops, const core::Ref<SoundTransform>& sndTransform,
                                 core::Recycler<SoundChannel>& channels);

    // Why the last load failed; empty when it did not.
    const std::string& error() const noexcept { return _error; }

private:
    // A channel handed out while the file was on its way.
    struct WaitingChannel {
        core::Ref<SoundChannel> channel;
        double startTime;
        int32_t loops;
    };

    void decode(std::span<const uint8_t> bytes, const std::string& origin);
    void endStream();
    void onStreamArrived();
    void onStreamFailed(const std::string& why);
    void endStreamInError(const std::string& why);
    // Starts the channels that wait for samples, or ends those that cannot
    // start (unless another file is on its way).
    void startWaitingChannels();

    std::shared_ptr<const PcmData> _pcm;
    std::string _error;
    core::Ref<ID3Info> _id3 = core::make<ID3Info>();
    core::Ref<net::URLLoader> _stream;
    std::string _streamUrl;
    std::vector<WaitingChannel> _waiting;
};

}  // namespace platform::media
