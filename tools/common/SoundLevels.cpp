#include "common/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>

#include "platform/media/PcmData.h"

namespace tools::levels {

namespace {

// A second-order filter section (direct form I, double precision).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A Butterworth high-pass (Q = 1/sqrt 2).
Biquad butterworthHighPass(double cutoff, int32_t rate) {
    const double w = 2 * std::numbers::pi * cutoff / rate;
    const double alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0 = (1 + std::cos(w)) / 2 / a0;
    f.b1 = -(1 + std::cos(w)) / a0;
    f.b2 = f.b0;
    f.a1 = -2 * std::cos(w) / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
}

// The two stages of the loudness meters' K weighting (a shelf that lifts
// the highs as the head does, then a high-pass), for any rate.
Biquad kShelf(int32_t rate) {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

Biquad kHighPass(int32_t rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = 1;
    f.b1 = -2;
    f.b2 = 1;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

// Interpolation taps for the three points between two samples at a quarter,
// a half and three quarters: a Blackman-windowed sinc over six samples on
// each side.
constexpr int32_t kTapsEachSide = 6;
struct Oversampler {
    double taps[3][2 * kTapsEachSide];

    Oversampler() {
        for (int32_t phase = 1; phase <= 3; ++phase) {
            for (int32_t j = -kTapsEachSide + 1; j <= kTapsEachSide; ++j) {
                const double u = phase / 4.0 - j;
                const double sinc = std::sin(std::numbers::pi * u) / (std::numbers::pi * u);
                const double v = (u + kTapsEachSide) / (2.0 * kTapsEachSide);
                const double window =
                    0.42 - 0.5 * std::cos(2 * std::numbers::pi * v) + 0.08 * std::cos(4 * std::numbers::pi * v);
                taps[phase - 1][j + kTapsEachSide - 1] = sinc * window;
            }
        }
    }

    double peak(const std::vector<float>& x) const {
        const int64_t n = static_cast<int64_t>(x.size());
        double best = 0;
        for (int64_t m = 0; m < n; ++m) {
            best = std::max(best, double(std::abs(x[size_t(m)])));
            for (int32_t phase = 0; phase < 3; ++phase) {
                double sum = 0;
                for (int32_t j = -kTapsEachSide + 1; j <= kTapsEachSide; ++j) {
                    const int64_t at = m + j;
                    if (at >= 0 && at < n) sum += x[size_t(at)] * taps[phase][j + kTapsEachSide - 1];
                }
                best = std::max(best, std::abs(sum));
            }
        }
        return best;
    }
};

double blockLoudness(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

}  // namespace

double truePeak(const Channels& channels) {
    static const Oversampler oversampler;
    double peak = 0;
    for (const auto& c : channels) peak = std::max(peak, oversampler.peak(c));
    return peak;
}

double loudness(const Channels& channels, int32_t rate) {
    const double silence = -std::numeric_limits<double>::infinity();
    if (channels.empty() || channels[0].empty() || rate <= 0) return silence;
    const size_t length = channels[0].size();
    // A mono sound is heard from both speakers.
    const double channelWeight = channels.size() == 1 ? 2.0 : 1.0;
    // Per channel, the K-weighted squares.
    std::vector<std::vector<double>> squares;
    for (const auto& c : channels) {
        Biquad shelf = kShelf(rate), highPass = kHighPass(rate);
        std::vector<double>& s = squares.emplace_back(length);
        for (size_t i = 0; i < length && i < c.size(); ++i) {
            const double y = highPass.run(shelf.run(c[i]));
            s[i] = y * y;
        }
    }
    const size_t block = std::min(length, static_cast<size_t>(0.4 * rate));
    const size_t step = std::max<size_t>(1, static_cast<size_t>(0.1 * rate));
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= length; start += step) {
        double sum = 0;
        for (const auto& s : squares)
            for (size_t i = start; i < start + block; ++i) sum += s[i];
        blocks.push_back(channelWeight * sum / block);
    }
    // The absolute gate drops silence; the relative one drops what is more
    // than 10 LU under the rest, so pauses do not pull the figure down.
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double z : blocks)
            if (z > 0 && blockLoudness(z) > gate) {
                sum += z;
                ++count;
            }
        return count ? sum / count : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return silence;
    const double relative = gatedMean(blockLoudness(absolute) - 10);
    return relative > 0 ? blockLoudness(relative) : silence;
}

Measures measure(const Channels& channels, int32_t rate) {
    Measures m;
    m.truePeak = truePeak(channels);
    for (const auto& c : channels) {
        double sum = 0;
        for (float v : c) {
            m.samplePeak = std::max(m.samplePeak, double(std::abs(v)));
            sum += v;
        }
        const double mean = c.empty() ? 0 : sum / double(c.size());
        if (std::abs(mean) > std::abs(m.dcOffset)) m.dcOffset = mean;
    }
    m.loudness = loudness(channels, rate);
    return m;
}

void highPass(Channels& channels, int32_t rate, bool loop) {
    for (auto& c : channels) {
        Biquad filter = butterworthHighPass(kHighPassHz, rate);
        if (loop) {
            // Half a second is many times the filter's time constant.
            const size_t warm = std::min(c.size(), static_cast<size_t>(rate / 2));
            for (size_t i = c.size() - warm; i < c.size(); ++i) filter.run(c[i]);
        }
        for (float& v : c) v = static_cast<float>(filter.run(v));
    }
}

Channels decode(const std::vector<uint8_t>& file, int32_t* rate) {
    std::string error;
    const auto pcm = platform::media::decodeOggVorbis(std::span(file.data(), file.size()), error);
    if (!pcm || pcm->channels <= 0) return {};
    if (rate) *rate = pcm->rate;
    Channels channels(static_cast<size_t>(pcm->channels), std::vector<float>(pcm->frames()));
    for (size_t i = 0; i < pcm->frames(); ++i)
        for (size_t c = 0; c < channels.size(); ++c) channels[c][i] = pcm->samples[i * channels.size() + c] / 32768.0f;
    return channels;
}

Mastered masterGroup(const std::vector<Piece>& group) {
    Mastered result;
    if (group.empty()) return result;
    // The group's loudness, measured as if its pieces played one after
    // another.
    Channels joined(group[0].channels.size());
    double rawPeak = 0;
    for (const Piece& piece : group) {
        for (size_t c = 0; c < joined.size(); ++c) {
            const auto& from = piece.channels[std::min(c, piece.channels.size() - 1)];
            joined[c].insert(joined[c].end(), from.begin(), from.end());
        }
        rawPeak = std::max(rawPeak, truePeak(piece.channels));
    }
    const double groupLoudness = loudness(joined, group[0].format.rate);
    double gain = std::isfinite(groupLoudness) ? std::pow(10.0, (kTargetLoudness - groupLoudness) / 20) : 1.0;
    // The encoder clips its input at full scale: start under the ceiling.
    if (rawPeak > 0) gain = std::min(gain, kTruePeakCeiling / rawPeak);

    // The encoder rounds the waveform differently at each gain, so the
    // decoded peak is measured again after each change; a few rounds settle.
    for (int32_t round = 0; round < 12; ++round) {
        result.files.clear();
        double peak = 0;
        for (const Piece& piece : group) {
            Channels scaled = piece.channels;
            for (auto& c : scaled)
                for (float& v : c) v = static_cast<float>(v * gain);
            result.files.push_back(OggVorbisWriter::encode(scaled, piece.format));
            peak = std::max(peak, truePeak(decode(result.files.back())));
        }
        if (peak <= kTruePeakCeiling) break;
        gain *= kTruePeakCeiling / peak * 0.998;
    }
    result.gain = gain;
    return result;
}

}  // namespace tools::levels
