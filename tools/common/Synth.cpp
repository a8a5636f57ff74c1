/*
 * Renders sounds as sample buffers and reshapes them in place. The generators turn seconds into a
 * sample count through frames, advance a phase or filter state per sample, and multiply by an
 * amplitude curve; sweep does this by handing two curves to voice. The remaining functions edit a
 * finished buffer, so their order is audible: echo lengthens the buffer, and a fadeOut before it
 * would shape the source, not the tail. No state outlives a call, since random generators and
 * filter memories are local and start afresh.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::synth {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Negative times are clamped before the cast, because converting a negative double to an unsigned
// type is undefined. Fractions of a sample are dropped.
size_t frames(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

double oscillate(Wave wave, double phase, Rng& rng) {
    // Subtracting the floor wraps the phase into one cycle, also when negative: -0.25 becomes
    // 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            return p < 0.5 ? 0.8 : -0.8;
        case Wave::Pulse25:
            return p < 0.25 ? 0.8 : -0.8;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Noise:
            return rng.next() * 2 - 1;
    }
    return 0;
}

// Attack to full, then a fall to zero at the end shaped by `curve`.
double envelope(double t, double length, double attack, double curve) {
    // With a zero attack this branch is never taken, so nothing divides by zero and the sound
    // starts at full level.
    if (t < attack) return t / attack;
    const double k = (t - attack) / std::max(1e-6, length - attack);
    return std::pow(std::max(0.0, 1 - k), curve);
}

}  // namespace

double Rng::next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // Keeps the upper 24 bits and divides by 2^24, so the result never reaches 1.
    return (_state >> 8) / 16777216.0;
}

double midiFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

Buffer voice(double seconds, const std::function<double(double)>& frequency,
             const std::function<double(double)>& amplitude, Wave wave, uint32_t seed) {
    Rng rng(seed);
    Buffer out(frames(seconds));
    double phase = 0, held = 0;
    double lastPhase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Summing the phase keeps the wave continuous while the frequency changes; computing
        // frequency times t would make it jump.
        phase += frequency(t) / kRate;
        // Noise changes value once per cycle of the frequency: a pitched hiss.
        if (wave == Wave::Noise) {
            // At 441 Hz a value is held for about 100 samples. The output is zero until the first
            // cycle completes.
            if (std::floor(phase) != std::floor(lastPhase)) held = rng.next() * 2 - 1;
            lastPhase = phase;
            out[i] = static_cast<float>(held * amplitude(t));
        } else {
            out[i] = static_cast<float>(oscillate(wave, phase, rng) * amplitude(t));
        }
    }
    return out;
}

Buffer sweep(double seconds, double f0, double f1, Wave wave, double attack, double curve, uint32_t seed) {
    return voice(
        seconds, [&](double t) { return f0 * std::pow(f1 / f0, t / seconds); },
        [&](double t) { return envelope(t, seconds, attack, curve); }, wave, seed);
}

Buffer fm(double seconds, double f, double ratio, double i0, double i1, double attack, double curve) {
    Buffer out(frames(seconds));
    double pc = 0, pm = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = t / seconds;
        const double index = i0 + (i1 - i0) * k;
        pm += f * ratio / kRate;
        pc += f / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * pc + index * std::sin(kTwoPi * pm)) *
                                    envelope(t, seconds, attack, curve));
    }
    return out;
}

Buffer noise(double seconds, double c0, double c1, double attack, double curve, uint32_t seed) {
    Rng rng(seed);
    Buffer out(frames(seconds));
    double y = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = c0 * std::pow(c1 / c0, t / seconds);
        // One-pole smoothing factor, recomputed per sample because the cutoff moves; a higher
        // cutoff brings it nearer 1, so y follows the noise faster.
        const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
        y += a * ((rng.next() * 2 - 1) - y);
        out[i] = static_cast<float>(y * envelope(t, seconds, attack, curve) * 2.5);
    }
    return out;
}

void mixInto(Buffer& dst, const Buffer& src, double at, double gain) {
    const size_t start = frames(at);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += static_cast<float>(src[i] * gain);
}

void normalize(Buffer& b, double peak) {
    float m = 0;
    for (float v : b) m = std::max(m, std::abs(v));
    // A silent or empty buffer has no peak to divide by and stays as it is.
    if (m <= 0) return;
    const float k = static_cast<float>(peak / m);
    for (float& v : b) v *= k;
}

void fadeOut(Buffer& b, double seconds) {
    const size_t n = std::min(b.size(), frames(seconds));
    // Runs backwards from the last sample, which becomes 0. With n = 4 the final factors are 0.75,
    // 0.5, 0.25, 0.
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
}

void lowPass(Buffer& b, double cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    double y = 0;
    for (float& v : b) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

void highPass(Buffer& b, double cutoff) {
    const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    double y = 0;
    for (float& v : b) {
        y += a * (v - y);
        // What the low-pass follows is subtracted, leaving the faster changes.
        v = static_cast<float>(v - y);
    }
}

void echo(Buffer& b, double delay, double feedback, int32_t repeats) {
    const size_t d = frames(delay);
    const size_t original = b.size();
    b.resize(original + d * repeats, 0.0f);
    // Going forwards reads samples that already contain echoes, so feedback 0.5 gives 0.5, 0.25,
    // 0.125. The repeat count only sets the tail's length.
    for (size_t i = d; i < b.size(); ++i) b[i] += static_cast<float>(b[i - d] * feedback);
}

void crush(Buffer& b, int32_t bits) {
    // With 3 bits there are 4 steps per unit, so 0.3 becomes 0.25.
    const double levels = std::pow(2.0, bits - 1);
    for (float& v : b) v = static_cast<float>(std::round(v * levels) / levels);
}

void drive(Buffer& b, double amount) {
    // Dividing by tanh(amount) keeps full scale at full scale; amount must not be 0.
    for (float& v : b) v = static_cast<float>(std::tanh(v * amount) / std::tanh(amount));
}

Buffer silence(double seconds) { return Buffer(frames(seconds), 0.0f); }

}  // namespace tools::synth
