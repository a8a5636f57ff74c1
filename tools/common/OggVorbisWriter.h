#pragma once
// Encodes sampled sound into an Ogg Vorbis file in memory, for the tools that
// make the game's sounds and music and for tests that need a sound file.
//
// The encoder is fed planar float samples (one array per channel, -1 to 1) in
// as many pieces as the caller likes, then finished once, which answers the
// whole file. The stream's serial number is fixed by the caller and nothing
// else varies between runs, so the same samples give the same bytes every
// time: a regenerated asset compares equal to the committed one.
//
// One writer makes one file; it is neither copied nor reused after `finish`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

struct OggVorbisFormat {
    int32_t rate = 44100;
    int32_t channels = 1;
    // Variable-bitrate quality, -0.1 (smallest) to 1 (best).
    float quality = 0.2f;
    // The Ogg stream's serial number (the library would otherwise want a
    // random one).
    int32_t serial = 1;
    // Comments of the stream, each "NAME=value" (a title, an artist).
    std::vector<std::string> comments = {};
};

class OggVorbisWriter {
public:
    // Raises std::runtime_error when the encoder refuses the format (a rate
    // or channel count it cannot take).
    explicit OggVorbisWriter(const OggVorbisFormat& format);
    ~OggVorbisWriter();
    OggVorbisWriter(const OggVorbisWriter&) = delete;
    OggVorbisWriter& operator=(const OggVorbisWriter&) = delete;

    // Appends `frames` frames; `planar[c]` holds channel c's samples.
    // Samples outside -1 to 1 are clipped.
    void write(const float* const* planar, int64_t frames);
    // Appends mono samples, copied to every channel.
    void writeMono(const float* samples, int64_t frames);
    // Ends the stream and answers the whole file. Writing after it raises
    // std::logic_error.
    std::vector<uint8_t> finish();

    // One call for a sound held whole: channel c's samples in `channels[c]`
    // (all of one length; their number overrides the format's channels).
    static std::vector<uint8_t> encode(const std::vector<std::vector<float>>& channels, OggVorbisFormat format);

private:
    struct State;
    void feed();
    void drain(bool flushAll);
    std::unique_ptr<State> _state;
    std::vector<uint8_t> _out;
    bool _finished = false;
};

}  // namespace tools
