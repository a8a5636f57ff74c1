/*
 * Turns text patterns into note events and renders them to a left and a right buffer. track splits
 * a pattern into tokens, reads each note through parseNote and stores it with note; render then
 * has play synthesise each event and mixes it in at its step's time. Steps become seconds only in
 * render, so events may be added in any order, though that order decides the noise seeds.
 */
#include "Sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tools {

using namespace synth;

namespace {

// The sound of one note.
Buffer play(Instrument instrument, double seconds, double midi, int32_t seed) {
    const double f = midiFrequency(midi);
    switch (instrument) {
        case Instrument::Bass: {
            Buffer b = voice(
                seconds + 0.03, [&](double) { return f; },
                [&](double t) {
                    // The fall during the note ends at 1 - 0.4 = 0.6, where the 0.03 s release
                    // takes over, so the level does not jump and click.
                    return std::min(1.0, t * 400) *
                           (t < seconds ? 1.0 - 0.4 * t / seconds : 0.6 * (1 - (t - seconds) / 0.03));
                },
                Wave::Saw);
            mixInto(b,
                    voice(
                        seconds + 0.03, [&](double) { return f / 2; },
                        [&](double t) { return t < seconds ? 0.8 : 0.0; }, Wave::Square),
                    0, 0.5);
            lowPass(b, 700);
            return b;
        }
        case Instrument::Lead: {
            const double len = seconds + 0.12;
            Buffer b = voice(
                len, [&](double t) { return f * (1 + (t > 0.15 ? 0.012 * std::sin(t * 34) : 0)); },
                [&](double t) {
                    return std::min(1.0, t * 150) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.12));
                },
                Wave::Pulse25);
            lowPass(b, 4000);
            return b;
        }
        case Instrument::Arp:
            return sweep(std::min(seconds, 0.25) + 0.05, f, f, Wave::Triangle, 0.002, 2.5);
        case Instrument::Pad: {
            const double len = seconds + 0.4;
            auto amp = [&](double t) {
                return std::min(1.0, t / 0.3) * (t < seconds ? 1.0 : std::max(0.0, 1 - (t - seconds) / 0.4));
            };
            // Two saws 0.3% above and below the pitch beat slowly against each other: at 440 Hz
            // they lie 2.64 Hz apart.
            Buffer b = voice(
                len, [&](double) { return f * 1.003; }, amp, Wave::Saw);
            mixInto(b,
                    voice(
                        len, [&](double) { return f * 0.997; }, amp, Wave::Saw),
                    0, 1);
            lowPass(b, 1100);
            return b;
        }
        case Instrument::Kick:
            return sweep(0.2, 150, 42, Wave::Sine, 0.001, 1.6);
        case Instrument::Snare: {
            Buffer b = noise(0.16, 7000, 1500, 0.001, 2.5, static_cast<uint32_t>(seed));
            mixInto(b, sweep(0.1, 220, 160, Wave::Triangle, 0.001, 2), 0, 0.6);
            return b;
        }
        case Instrument::Hat: {
            Buffer b = noise(0.04, 14000, 10000, 0.0005, 3, static_cast<uint32_t>(seed));
            highPass(b, 6000);
            return b;
        }
    }
    return {};
}

}  // namespace

int32_t Sequencer::parseNote(const std::string& token) {
    static const int32_t semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return -1;
    size_t at = 1;
    int32_t semi = semis[token[0] - 'A'];
    if (token[at] == '#') {
        ++semi;
        ++at;
    } else if (token[at] == 'b') {
        --semi;
        ++at;
    }
    if (at >= token.size() || token[at] < '0' || token[at] > '9') return -1;
    // "F#4" gives 12 * 5 + 6 = 66 and "Cb4" gives 60 - 1 = 59. Anything after the octave digit is
    // ignored.
    return 12 * (token[at] - '0' + 1) + semi;
}

void Sequencer::note(Instrument instrument, int32_t step, int32_t length, double midi, double gain, double pan) {
    _events.push_back({instrument, step, length, midi, gain, pan});
}

void Sequencer::track(Instrument instrument, const std::string& pattern, double gain, double pan, int32_t start) {
    std::istringstream in(pattern);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "." || tokens[i] == "-") continue;
        // "D3 . . -" gives D3 a length of 3 steps. A "." with no note before it is passed over
        // above.
        size_t end = i + 1;
        while (end < tokens.size() && tokens[end] == ".") ++end;
        // Kick, Snare and Hat ignore the pitch, so for "x" any number that is not negative would
        // do.
        const int32_t midi = tokens[i] == "x" ? 60 : parseNote(tokens[i]);
        // An unreadable token is silent but still takes its step, so later notes keep their time.
        if (midi < 0) continue;
        note(instrument, start + static_cast<int32_t>(i), static_cast<int32_t>(end - i), midi, gain, pan);
    }
}

std::pair<Buffer, Buffer> Sequencer::render(int32_t steps, bool loop) const {
    const size_t length = static_cast<size_t>(steps * _stepSeconds * kRate);
    Buffer left(length + static_cast<size_t>(2 * kRate), 0.0f), right = left;
    int32_t seed = 1;
    for (const Event& e : _events) {
        const Buffer b = play(e.instrument, e.length * _stepSeconds, e.midi, seed++);
        const double at = e.step * _stepSeconds;
        // The squares of the two gains add up to e.gain squared, so a sound keeps its power as it
        // is panned: pan 0 gives a factor of 0.707 on each side. A pan outside -1 to 1 would put a
        // negative number under a root.
        mixInto(left, b, at, e.gain * std::sqrt((1 - e.pan) / 2));
        mixInto(right, b, at, e.gain * std::sqrt((1 + e.pan) / 2));
    }
    for (Buffer* channel : {&left, &right}) {
        // In a loop, a sample 0.1 s past the end is added 0.1 s after the start; without one, half
        // a second of the tail is kept instead.
        Buffer& c = *channel;
        if (loop)
            for (size_t i = length; i < c.size(); ++i) c[i - length] += c[i];
        c.resize(loop ? length : std::min(c.size(), length + static_cast<size_t>(kRate / 2)));
    }
    return {left, right};
}

}  // namespace tools
