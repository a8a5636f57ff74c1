#pragma once
// Small building blocks for synthesised sound: oscillators with pitch and
// volume curves, FM tones, filtered noise, and the mixing, filtering and
// echo the asset tools' sounds and music are made of. Buffers are mono
// floats at 44100 Hz, -1 to 1. Every random choice comes from a seeded
// generator, so a sound is the same on every run.

#include <cstdint>
#include <functional>
#include <vector>

namespace tools::synth {

constexpr int32_t kRate = 44100;
using Buffer = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle, Pulse25, Noise };

// A small deterministic generator (uniform in [0, 1)).
class Rng {
public:
    explicit Rng(uint32_t seed) : _state(seed * 2654435761u + 1u) {}
    double next();
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
    int32_t below(int32_t n) { return static_cast<int32_t>(next() * n); }

private:
    uint32_t _state;
};

// The frequency of a MIDI note number (69 is A at 440 Hz).
double midiFrequency(double note);

// A tone whose frequency goes from f0 to f1 (exponentially, over the whole
// length) with an attack, then a decay to silence at the end shaped by
// `curve` (1 linear, larger falls faster).
Buffer sweep(double seconds, double f0, double f1, Wave wave, double attack = 0.005, double curve = 2.0,
             uint32_t seed = 1);
// A tone with arbitrary curves of frequency and amplitude over time.
Buffer voice(double seconds, const std::function<double(double)>& frequency,
             const std::function<double(double)>& amplitude, Wave wave, uint32_t seed = 1);
// Two-operator FM: carrier at f, modulator at f x ratio with an index that
// goes from i0 to i1; decays to silence.
Buffer fm(double seconds, double f, double ratio, double i0, double i1, double attack = 0.003, double curve = 2.0);
// Noise through a low-pass filter whose cutoff runs from c0 to c1 Hz.
Buffer noise(double seconds, double c0, double c1, double attack = 0.002, double curve = 2.0, uint32_t seed = 7);

// Adds `src` x gain into `dst` from `at` seconds on, growing `dst` as needed.
void mixInto(Buffer& dst, const Buffer& src, double at = 0, double gain = 1);
// Scales so that the largest sample is `peak`.
void normalize(Buffer& b, double peak = 0.9);
void fadeOut(Buffer& b, double seconds);
void lowPass(Buffer& b, double cutoff);
void highPass(Buffer& b, double cutoff);
// Feedback echo.
void echo(Buffer& b, double delay, double feedback, int32_t repeats);
// Keeps `bits` bits of resolution (a gritty, aliased sound).
void crush(Buffer& b, int32_t bits);
// Soft saturation.
void drive(Buffer& b, double amount);
Buffer silence(double seconds);

}  // namespace tools::synth
