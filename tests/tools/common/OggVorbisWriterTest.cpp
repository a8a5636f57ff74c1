/*
 * Encodes generated tones to Ogg Vorbis in memory and decodes them again with the platform's
 * decoder, so the writer is judged by what a player would get back. Vorbis is lossy, so the tests
 * compare frame counts, format, tags and rough levels with the decoder's output, and exact bytes
 * just between two encodes. Streams are made either in one call to `encode` or by a writer fed in
 * pieces and closed with `finish`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/OggVorbisWriter.h"
#include "platform/media/PcmData.h"

namespace ogg_vorbis_writer_test {

using tools::OggVorbisWriter;

std::vector<float> sine(size_t frames, double frequency, double rate = 44100) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return out;
}

// A decoding error fails the test without stopping it, so callers check the pointer before they
// use it.
std::shared_ptr<const platform::media::PcmData> decode(const std::vector<uint8_t>& bytes,
                                                       platform::media::SoundTags* tags = nullptr) {
    std::string error;
    auto pcm = platform::media::decodeOggVorbis(bytes, error, tags);
    EXPECT_EQ(error, "");
    return pcm;
}

TEST(OggVorbisWriterTest, DecodesToTheFramesAndChannelsWritten) {
    struct Case {
        int32_t rate;
        size_t channels, frames;
    };
    // Vorbis works in blocks of a power of two, so a single frame or 5000 frames come back exact
    // only if the end of the stream is trimmed to the length written.
    for (const Case& c : {Case{44100, 1, 44100}, Case{22050, 2, 5000}, Case{44100, 1, 1}, Case{48000, 2, 100000}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.frames);
        const std::vector<std::vector<float>> channels(c.channels, sine(c.frames, 440, c.rate));
        auto pcm = decode(OggVorbisWriter::encode(channels, {.rate = c.rate}));
        ASSERT_NE(pcm, nullptr);
        EXPECT_EQ(pcm->rate, c.rate);
        EXPECT_EQ(pcm->channels, static_cast<int32_t>(c.channels));
        EXPECT_EQ(pcm->frames(), c.frames);
    }
}

TEST(OggVorbisWriterTest, TheSameSamplesGiveTheSameBytesWhateverThePieces) {
    const std::vector<float> samples = sine(30000, 587.33);
    const std::vector<uint8_t> whole = OggVorbisWriter::encode({samples}, {.serial = 77});
    EXPECT_EQ(OggVorbisWriter::encode({samples}, {.serial = 77}), whole);

    OggVorbisWriter pieces({.serial = 77});
    for (size_t at = 0; at < samples.size(); at += 1000)
        pieces.writeMono(samples.data() + at, static_cast<int64_t>(std::min<size_t>(1000, samples.size() - at)));
    // Equal bytes need equal serials, since each Ogg page carries the number in its header.
    EXPECT_EQ(pieces.finish(), whole);

    // The serial number is the one thing that tells two streams apart.
    EXPECT_NE(OggVorbisWriter::encode({samples}, {.serial = 78}), whole);
}

TEST(OggVorbisWriterTest, KeepsTheWaveformAndClipsWhatIsOutOfRange) {
    std::vector<float> loud = sine(22050, 220);
    for (float& v : loud) v *= 4;  // peaks at 2, clipped to 1
    auto pcm = decode(OggVorbisWriter::encode({loud}, {.quality = 0.6f}));
    ASSERT_NE(pcm, nullptr);
    int peak = 0;
    for (int16_t s : pcm->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The unscaled sine would peak near 16384, half of full scale.
    EXPECT_GT(peak, 30000);
    // A quarter period in, the clipped sine sits at full scale.
    EXPECT_GT(pcm->samples[50], 29000);
}

TEST(OggVorbisWriterTest, CommentsReachTheDecoder) {
    platform::media::SoundTags tags;
    auto pcm = decode(OggVorbisWriter::encode({sine(1000, 440)}, {.comments = {"TITLE=Theme", "ARTIST=Us"}}), &tags);
    ASSERT_NE(pcm, nullptr);
    // A missing tag reads as empty and fails the comparison.
    EXPECT_EQ(tags.title.value_or(""), "Theme");
    EXPECT_EQ(tags.artist.value_or(""), "Us");
}

TEST(OggVorbisWriterTest, MisuseRaises) {
    EXPECT_THROW(OggVorbisWriter({.channels = 0}), std::runtime_error);
    EXPECT_THROW(OggVorbisWriter({.channels = 9}), std::runtime_error);
    EXPECT_THROW(OggVorbisWriter::encode({}, {}), std::invalid_argument);
    EXPECT_THROW(OggVorbisWriter::encode({{0.f, 0.f}, {0.f}}, {}), std::invalid_argument);
    OggVorbisWriter writer({});
    const float zero = 0;
    writer.writeMono(&zero, 1);
    writer.finish();
    // `finish` ends the writer for good: neither more samples nor a second `finish` is accepted.
    EXPECT_THROW(writer.writeMono(&zero, 1), std::logic_error);
    EXPECT_THROW(writer.finish(), std::logic_error);
}

}  // namespace ogg_vorbis_writer_test
