#pragma once
// Measures and evens out the levels of the game's sounds, so that every
// sound the asset tools write plays without clipping and at a loudness
// that sits with the others.
//
// The measures, on sampled sound (one array per channel, -1 to 1):
// - true peak: the largest magnitude of the waveform between the samples
//   too, found by 4x oversampling; a player's resampler and the sound
//   card's converter reconstruct those peaks, so a file whose samples all
//   stay below full scale can still clip when played;
// - DC offset: the mean of the samples (a constant offset makes a click at
//   the start and end and wastes headroom);
// - loudness: the K-weighted, gated mean-square loudness of broadcast
//   loudness meters, in LUFS, over 400 ms blocks (a sound shorter than one
//   block is one block). A mono sound counts as played on both speakers,
//   which is how the game plays it, so mono effects and stereo music
//   compare as heard.
//
// Mastering (masterGroup) encodes each sound to Ogg Vorbis at the gain
// that brings the group's loudness to kTargetLoudness, then decodes the
// file, measures its true peak and lowers the gain until every file of the
// group peaks at or below kTruePeakCeiling: the encoder's own overshoot is
// measured, not guessed. The sounds of a group share one gain, so that
// pieces that play one after the other (a tune's opening and its loop)
// keep their balance and meet without a jump. Everything is deterministic:
// the same samples give the same bytes.

#include <cstdint>
#include <vector>

#include "common/OggVorbisWriter.h"

namespace tools::levels {

using Channels = std::vector<std::vector<float>>;

// -1 dBFS: the highest true peak a written sound may have.
constexpr double kTruePeakCeiling = 0.8912509381337456;
// The loudness every effect, voice and tune is brought to, as far as the
// ceiling allows: loud enough to hear over the match, the same for all so
// that no sound jumps out by more than its ceiling-limited shortfall.
constexpr double kTargetLoudness = -16.0;
// Below this the filter removes the DC offset and the rumble no speaker plays.
constexpr double kHighPassHz = 20.0;

struct Measures {
    double truePeak = 0;
    // The largest sample magnitude.
    double samplePeak = 0;
    // The mean of the samples of the channel whose mean is furthest from 0.
    double dcOffset = 0;
    // LUFS; -inf for silence.
    double loudness = 0;
};

Measures measure(const Channels& channels, int32_t rate);
double truePeak(const Channels& channels);
double loudness(const Channels& channels, int32_t rate);

// Removes the DC offset and the rumble below kHighPassHz. With `loop`, the
// filter starts in the state the loop's end leaves it in, so the filtered
// loop still repeats without a seam.
void highPass(Channels& channels, int32_t rate, bool loop);

// One sound of a group to master: its samples (already filtered) and the
// format to encode it in (the channel count comes from the samples).
struct Piece {
    Channels channels;
    OggVorbisFormat format;
};

struct Mastered {
    std::vector<std::vector<uint8_t>> files;
    // The one gain applied to the whole group.
    double gain = 1;
};

Mastered masterGroup(const std::vector<Piece>& group);

// The decoded samples of an Ogg Vorbis file (empty when it does not decode).
Channels decode(const std::vector<uint8_t>& file, int32_t* rate = nullptr);

}  // namespace tools::levels
