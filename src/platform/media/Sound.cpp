/*
 * Holds one decoded Ogg Vorbis sound and turns each play into a channel on the mixer. Samples come
 * from bytes in memory, from the asset reader or from a URL, and each way leads to decode, which
 * replaces the samples and tags. While `_stream` is set a load is running: play then queues its
 * channels in `_waiting`, and startWaitingChannels starts or ends them once the load is over.
 * Channels already playing share the old sample data and are not touched by a new load.
 */
#include "platform/media/Sound.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/media/MixerEngine.h"
#include "platform/media/PcmData.h"

namespace platform::media {

CORE_DEFINE_CLASS(Sound, "platform.media.Sound", events::EventDispatcher, [](core::ClassInfo& c) {
    c.accessor("length", &Sound::get_length);
    c.accessor("id3", &Sound::get_id3);
})

namespace {
Sound::AssetReader soundAssetReader = nullptr;

core::Value tagValue(const std::optional<std::string>& tag) { return tag ? core::Value(*tag) : core::Value(); }
}  // namespace

Sound::~Sound() { endStream(); }

core::Ref<Sound> Sound::fromBytes(std::span<const uint8_t> bytes) {
    auto sound = core::make<Sound>();
    sound->decode(bytes, "sound data");
    return sound;
}

void Sound::setAssetReader(AssetReader reader) { soundAssetReader = reader; }

// Answers null when no reader is set or the reader has no bytes for `id`. Bytes that do not decode
// still give a sound, one with length 0 whose play answers null.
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
    // A listener of "id3" may drop the last reference to this sound.
    core::Ref<Sound> keepAlive(this);
    endStream();
    decode(bytes.first(std::min(length, bytes.size())), "sound data");
    startWaitingChannels();
}

void Sound::load(const core::Ref<net::URLRequest>& stream) {
    // Checked before endStream, so a null request leaves a running load alone.
    if (!stream) throw core::Error("Sound.load: give a URLRequest, not null");
    endStream();
    _pcm = nullptr;
    _error.clear();
    _id3 = core::make<ID3Info>();
    _streamUrl = stream->url;
    _stream = core::make<net::URLLoader>();
    _stream->maxAnswerBytes = MAX_STREAM_BYTES;
    _stream->timeoutMs = STREAM_TIMEOUT_MS;
    // The loader belongs to this sound, which closes it before it goes: its
    // listeners never outlive the sound.
    _stream->addEventListener(events::Event::COMPLETE, [this](events::Event&) { onStreamArrived(); });
    _stream->addEventListener(events::IOErrorEvent::IO_ERROR,
                              [this](events::Event& e) { onStreamFailed(static_cast<events::IOErrorEvent&>(e).text); });
    _stream->load(stream);
}

// Does nothing without a load. `_stream` being null afterwards is what tells play and
// startWaitingChannels that no load is running.
void Sound::endStream() {
    if (!_stream) return;
    _stream->close();
    _stream->removeAllEventListeners();
    _stream = nullptr;
}

void Sound::onStreamArrived() {
    core::Ref<Sound> keepAlive(this);
    // Closing the loader keeps its answer.
    const core::Ref<net::URLLoader> loader = _stream;
    // Ended before decoding, so that an "id3" listener that plays the sound goes straight to the
    // mixer instead of the waiting list.
    endStream();
    const std::string& bytes = loader->get_data();
    decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), _streamUrl);
    if (!_pcm) {
        endStreamInError("cannot decode " + _streamUrl + ": " + _error);
        return;
    }
    startWaitingChannels();
    events::Event complete(events::Event::COMPLETE);
    dispatchEvent(complete);
}

void Sound::onStreamFailed(const std::string& why) {
    core::Ref<Sound> keepAlive(this);
    endStream();
    _error = why;
    core::trace("Sound: could not load " + _streamUrl + ": " + why);
    endStreamInError(why);
}

void Sound::endStreamInError(const std::string& why) {
    // The listeners come first: one that loads again keeps the waiting
    // channels for the next file.
    events::IOErrorEvent failed(events::IOErrorEvent::IO_ERROR, why);
    dispatchEvent(failed);
    startWaitingChannels();
}

void Sound::startWaitingChannels() {
    // A listener may have started another load: the channels wait for that
    // file.
    if (_stream) return;
    // Listeners of the ending channels may play this sound again.
    std::vector<WaitingChannel> waiting = std::move(_waiting);
    // A moved-from vector has unspecified content; clearing it makes sure that channels queued by
    // the listeners below go into an empty list.
    _waiting.clear();
    for (WaitingChannel& w : waiting) {
        SoundChannel& channel = *w.channel;
        if (!channel._waiting) continue;  // stopped meanwhile
        channel._waiting = false;
        // With no samples or no free voice the channel gets its "soundComplete" now, so whoever
        // waits for the end is not left hanging.
        if (_pcm && _pcm->frames() > 0 && MixerEngine::instance().start(channel, _pcm, w.startTime, w.loops)) continue;
        core::guarded("soundComplete", [&] {
            events::Event ended(events::Event::SOUND_COMPLETE);
            channel.dispatchEvent(ended);
        });
    }
}

void Sound::decode(std::span<const uint8_t> bytes, const std::string& origin) {
    SoundTags tags;
    _pcm = decodeOggVorbis(bytes, _error, &tags);
    _id3 = core::make<ID3Info>();
    if (!_pcm) {
        core::trace("Sound: cannot decode " + origin + " as Ogg Vorbis: " + _error);
        return;
    }
    _id3->songName = tagValue(tags.title);
    _id3->artist = tagValue(tags.artist);
    if (tags.title || tags.artist) {
        // Sent last, when samples and tags are in place. A listener may drop the last reference,
        // so nothing here touches the sound afterwards, and callers that go on hold their own.
        events::Event id3(events::Event::ID3);
        dispatchEvent(id3);
    }
}

double Sound::get_length() const noexcept { return _pcm ? _pcm->lengthMs() : 0.0; }

core::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const core::Ref<SoundTransform>& sndTransform) {
    core::Recycler<SoundChannel> none(0);
    return play(startTime, loops, sndTransform, none);
}

core::Ref<SoundChannel> Sound::play(double startTime, int32_t loops, const core::Ref<SoundTransform>& sndTransform,
                                    core::Recycler<SoundChannel>& channels) {
    const bool loading = _stream != nullptr;
    if (!loading && (!_pcm || _pcm->frames() == 0)) return nullptr;
    core::Ref<SoundChannel> channel = channels.take();
    if (channel) {
        // Nobody else holds it: neither the mixer, which holds what plays,
        // nor a sound, which holds what waits.
        assert(channel->_voice < 0 && !channel->_waiting);
        channel->startAfresh();
    } else {
        channel = core::make<SoundChannel>();
    }
    // Set before the mixer's start, which works out the voice's gains from the channel's volume
    // and pan.
    if (sndTransform) channel->set_soundTransform(sndTransform);
    if (loading) {
        channel->_waiting = true;
        // A waiting channel reports its requested start, with NaN and negative values as 0. The
        // raw startTime is queued, because the mixer's start clamps it to the length once that is
        // known.
        channel->_positionMs = std::isnan(startTime) ? 0.0 : std::max(startTime, 0.0);
        _waiting.push_back({channel, startTime, loops});
        return channel;
    }
    if (!MixerEngine::instance().start(*channel, _pcm, startTime, loops)) {
        // No free voice: the channel goes back for the next play.
        channels.giveBack(std::move(channel));
        return nullptr;
    }
    return channel;
}

}  // namespace platform::media
