#pragma once
// A small step sequencer for the game's music: tracks of notes on a grid of
// sixteenth steps, each played by one of a few synthesised instruments, mixed
// to stereo. A loop is rendered so that what rings past its end comes back in
// at its start, so the file repeats without a seam.
//
// A pattern is text, one token per step separated by blanks: a note such as
// "D3" or "F#4" starts a note, "." holds the previous one, "-" is silence.
// Drum tracks use "x" for a hit (any note token works too).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/Synth.h"

namespace tools {

enum class Instrument { Bass, Lead, Arp, Pad, Kick, Snare, Hat };

class Sequencer {
public:
    explicit Sequencer(double bpm) : _stepSeconds(60.0 / bpm / 4) {}

    // Adds a pattern starting at step `start`; pan -1 (left) to 1 (right).
    void track(Instrument instrument, const std::string& pattern, double gain, double pan = 0, int32_t start = 0);
    // One note, by step and length in steps.
    void note(Instrument instrument, int32_t step, int32_t length, double midi, double gain, double pan = 0);

    double stepSeconds() const noexcept { return _stepSeconds; }
    // Renders `steps` steps to two channels; with `loop` the tail wraps round.
    std::pair<synth::Buffer, synth::Buffer> render(int32_t steps, bool loop) const;

    // The MIDI number of a note name ("C4" is 60); -1 when it is not one.
    static int32_t parseNote(const std::string& token);

private:
    struct Event {
        Instrument instrument;
        int32_t step, length;
        double midi, gain, pan;
    };
    std::vector<Event> _events;
    double _stepSeconds;
};

}  // namespace tools
