/*
 * Computes a sine wave as one buffer of float samples, passes it to the Ogg Vorbis writer and
 * returns the bytes the writer finishes with.
 */
#include "support/media/TestOgg.h"

#include <cmath>
#include <numbers>

#include "common/OggVorbisWriter.h"

namespace testsupport {

std::vector<uint8_t> encodeTone(const ToneShape& tone) {
    std::vector<float> samples(static_cast<size_t>(tone.frames));
    for (size_t i = 0; i < samples.size(); ++i) {
        // Time in seconds; the cast keeps the division from truncating. With the default shape,
        // sample 11025 lies at 0.25 s, 110 full cycles in.
        const double t = static_cast<double>(i) / tone.rate;
        samples[i] = static_cast<float>(tone.amplitude * std::sin(2 * std::numbers::pi * tone.frequency * t));
    }
    tools::OggVorbisWriter writer({.rate = tone.rate,
                                   .channels = tone.channels,
                                   .quality = 0.4f,
                                   .serial = tone.serial,
                                   .comments = tone.comments});
    writer.writeMono(samples.data(), tone.frames);
    return writer.finish();
}

}  // namespace testsupport
