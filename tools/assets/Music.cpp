// The music: the match soundtrack's opening (played once), its loop (played
// on until the match ends) and a menu tune. All in B minor over the chords
// Bm G D A, with melodies on the D major pentatonic notes the laser shots
// play, so that the shots sound like part of the tune.

#include <cstddef>
#include <string>
#include <utility>

#include "Sounds.h"
#include "common/Sequencer.h"

namespace tools {

namespace {

constexpr float kQuality = 0.0f;
constexpr int32_t kBar = 16;

// Chords of the progression: root (as a bass note) and three chord tones.
struct Chord {
    int32_t root, tones[3];
};
const Chord kChords[4] = {{47, {59, 62, 66}}, {43, {55, 59, 62}}, {50, {62, 66, 69}}, {45, {57, 61, 64}}};

void bassBar(Sequencer& s, int32_t bar, const Chord& c, double gain) {
    const int32_t at = bar * kBar;
    const int32_t steps[6] = {0, 3, 6, 8, 10, 14};
    for (int32_t k = 0; k < 6; ++k) s.note(Instrument::Bass, at + steps[k], 2, c.root + (k == 4 ? 12 : 0), gain);
}

void arpBar(Sequencer& s, int32_t bar, const Chord& c, double gain, int32_t octave, double pan) {
    for (int32_t k = 0; k < 16; ++k)
        s.note(Instrument::Arp, bar * kBar + k, 1, c.tones[k % 3] + 12 * octave + (k % 6 == 5 ? 12 : 0), gain, pan);
}

void padBar(Sequencer& s, int32_t bar, const Chord& c, double gain) {
    for (int32_t t : c.tones) s.note(Instrument::Pad, bar * kBar, kBar, t, gain, t % 2 ? -0.4 : 0.4);
}

void drumBar(Sequencer& s, int32_t bar, bool kick, bool snare, bool hats, double gain) {
    const int32_t at = bar * kBar;
    for (int32_t k = 0; k < 16; ++k) {
        if (kick && k % 4 == 0) s.note(Instrument::Kick, at + k, 1, 36, gain);
        if (kick && k == 14 && bar % 2) s.note(Instrument::Kick, at + k, 1, 36, gain * 0.7);
        if (snare && (k == 4 || k == 12)) s.note(Instrument::Snare, at + k, 1, 38, gain * 0.7);
        if (hats && k % 2 == 0) s.note(Instrument::Hat, at + k, 1, 42, gain * (k % 4 == 2 ? 0.5 : 0.25), 0.3);
    }
}

const char* kMelody[8] = {
    "F#5 . . . D5 . E5 . F#5 . A5 . F#5 . E5 .", "D5 . . . B4 . . . D5 . E5 . D5 . B4 .",
    "A4 . . . D5 . F#5 . A5 . . . B5 . A5 .",    "F#5 . . . E5 . . . - - E5 . F#5 . E5 .",
    "B5 . . . A5 . F#5 . A5 . F#5 . E5 . D5 .",  "E5 . . . D5 . B4 . D5 . . . E5 . . .",
    "F#5 . A5 . B5 . A5 . F#5 . E5 . D5 . E5 .", "E5 . . . . . . . - - - - - - - -",
};

using Stereo = std::pair<synth::Buffer, synth::Buffer>;

// The opening: pads and arpeggios, then the bass and the drums come in.
Stereo renderOpening() {
    Sequencer s(132);
    for (int32_t bar = 0; bar < 8; ++bar) {
        const Chord& c = kChords[bar % 4];
        padBar(s, bar, c, 0.25);
        arpBar(s, bar, c, bar < 4 ? 0.12 : 0.18, 1, 0.3);
        if (bar >= 4) bassBar(s, bar, c, 0.45);
        drumBar(s, bar, bar >= 4, bar >= 6, bar >= 2, 0.6);
    }
    return s.render(8 * kBar, false);
}

// The loop: the full groove with the melody, then a variation an octave down.
Stereo renderLoop() {
    Sequencer s(132);
    for (int32_t bar = 0; bar < 16; ++bar) {
        const Chord& c = kChords[bar % 4];
        bassBar(s, bar, c, 0.5);
        arpBar(s, bar, c, 0.12, bar < 8 ? 1 : 2, -0.3);
        drumBar(s, bar, true, true, true, 0.65);
        if (bar >= 8) padBar(s, bar, c, 0.18);
    }
    for (int32_t bar = 0; bar < 8; ++bar) s.track(Instrument::Lead, kMelody[bar], 0.28, 0.1, bar * kBar);
    for (int32_t bar = 0; bar < 8; ++bar) s.track(Instrument::Lead, kMelody[bar], 0.2, -0.1, (bar + 8) * kBar);
    return s.render(16 * kBar, true);
}

// The game plays the loop as soon as the opening ends, so the opening ends
// on the bar line, without the tail it would ring on with, and its last
// moments turn into the loop's last moments: the join is then the same as
// the loop's own join of its end to its start, which is seamless because
// the loop's tail is rendered round into its start.
constexpr double kHandOverSeconds = 0.03;

void handOver(Stereo& opening, const Stereo& loop, size_t openingLength) {
    const size_t fade = static_cast<size_t>(kHandOverSeconds * synth::kRate);
    for (auto [from, to] : {std::pair{&opening.first, &loop.first}, std::pair{&opening.second, &loop.second}}) {
        from->resize(openingLength);
        for (size_t i = 0; i < fade; ++i) {
            const double t = double(i + 1) / fade;
            float& v = (*from)[openingLength - fade + i];
            v = static_cast<float>((1 - t) * v + t * (*to)[to->size() - fade + i]);
        }
    }
}

void makeSoundtrack(AssetWriter& out) {
    Stereo opening = renderOpening();
    const Stereo loop = renderLoop();
    // The length render gives 8 bars before their tail.
    const size_t openingLength = static_cast<size_t>(8 * kBar * Sequencer(132).stepSeconds() * synth::kRate);
    handOver(opening, loop, openingLength);
    out.soundGroup({{"assets/sounds/MUSIC/soundtrack.ogg", {opening.first, opening.second}, kQuality, false},
                    {"assets/sounds/MUSIC/soundtrack-endloop.ogg", {loop.first, loop.second}, kQuality, true}});
}

void makeMenuTune(AssetWriter& out) {
    Sequencer s(104);
    for (int32_t bar = 0; bar < 8; ++bar) {
        const Chord& c = kChords[(bar / 2) % 4];
        padBar(s, bar, c, 0.3);
        if (bar % 2 == 0) s.note(Instrument::Bass, bar * kBar, 2 * kBar - 2, c.root, 0.35);
        for (int32_t k = 0; k < 16; k += 2)
            s.note(Instrument::Arp, bar * kBar + k, 2, c.tones[(k / 2) % 3] + 12, 0.14, (k % 4) ? 0.5 : -0.5);
        drumBar(s, bar, false, false, bar >= 2, 0.4);
    }
    s.track(Instrument::Lead, "- - - - - - - - F#5 . . . E5 . D5 .", 0.15, 0, 3 * kBar);
    s.track(Instrument::Lead, "- - - - - - - - A5 . . . B5 . A5 .", 0.15, 0, 7 * kBar);
    const Stereo tune = s.render(8 * kBar, true);
    out.soundGroup({{"assets/sounds/MUSIC/soundtrack-menu.ogg", {tune.first, tune.second}, kQuality, true}});
}

}  // namespace

void makeMusic(AssetWriter& out) {
    makeSoundtrack(out);
    makeMenuTune(out);
}

}  // namespace tools
