#pragma once
// Decoded sound samples, shared read-only between the sounds that own them
// and the mixer's voices that play them (also on the audio thread, hence a
// std::shared_ptr and never a core::Ref, whose count is not atomic).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::media {

struct PcmData {
    int32_t rate = 0;      // frames per second
    int32_t channels = 0;  // 1 (mono) or 2 (interleaved left, right)
    std::vector<int16_t> samples;

    size_t frames() const noexcept { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double lengthMs() const noexcept { return rate > 0 ? static_cast<double>(frames()) * 1000.0 / rate : 0.0; }
};

// The title and artist a stream's comments name, when they name them.
struct SoundTags {
    std::optional<std::string> title;
    std::optional<std::string> artist;
};

// Decodes a whole Ogg Vorbis file held in memory. Streams with more than two
// channels keep their front left and right. A chained file (links one after
// the other) decodes as one sound from the start of its first link, when
// every link has the first one's channel count and rate. Answers null and
// fills `error` when the bytes are not a complete, intact Ogg Vorbis stream
// (truncated, damaged, links of different formats, or longer than the mixer
// accepts). `tags`, when given, receives the first title and artist comments
// of the first link of a stream that decodes.
std::shared_ptr<const PcmData> decodeOggVorbis(std::span<const uint8_t> bytes, std::string& error,
                                               SoundTags* tags = nullptr);

}  // namespace platform::media
