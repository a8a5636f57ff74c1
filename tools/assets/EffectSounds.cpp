// The arena's sounds: the laser notes (the five notes of D major pentatonic,
// D E F# A B, in three octaves, a small and a big shot each), the power-ups,
// hits, deaths, respawns, the game-over thunder and the short jingles.

#include <algorithm>
#include <cmath>
#include <string>

#include "Sounds.h"
#include "common/Synth.h"

namespace tools {

using namespace synth;

namespace {

constexpr float kQuality = 0.0f;

// The laser notes: id k (1 to 15) is note (k - 1) mod 5 of D E F# A B in
// octave (k - 1) / 5, from D4 up.
void makeLasers(AssetWriter& out) {
    const char* names[5] = {"D", "E", "F#", "A", "B"};
    const int32_t semitones[5] = {0, 2, 4, 7, 9};
    for (int32_t k = 1; k <= 15; ++k) {
        const int32_t note = 62 + semitones[(k - 1) % 5] + 12 * ((k - 1) / 5);
        const double f = midiFrequency(note);
        char stem[16];
        std::snprintf(stem, sizeof stem, "%02d-%s", k, names[(k - 1) % 5]);

        // The small shot: a quick zap falling onto its note.
        Buffer small = sweep(0.2, f * 3, f, Wave::Pulse25, 0.002, 2.5);
        mixInto(small, sweep(0.2, f, f * 0.98, Wave::Sine, 0.002, 1.5), 0, 0.6);
        normalize(small, 0.7);
        out.ogg(std::string("assets/sounds/ZORP/LL") + stem + ".ogg", small, kQuality);

        // The big shot: a fat detuned zap with a burst of noise and a sub.
        Buffer big = sweep(0.42, f * 6, f, Wave::Saw, 0.002, 1.8);
        mixInto(big, sweep(0.42, f * 6.05, f * 1.007, Wave::Square, 0.002, 1.8), 0, 0.7);
        mixInto(big, sweep(0.42, f, f / 2, Wave::Sine, 0.004, 1.2), 0, 0.9);
        mixInto(big, noise(0.12, 9000, 600, 0.001, 2), 0, 0.35);
        lowPass(big, 6000);
        drive(big, 1.8);
        normalize(big, 0.8);
        out.ogg(std::string("assets/sounds/ZORP/BL") + stem + ".ogg", big, kQuality);
    }
}

void makePowerUps(AssetWriter& out) {
    {  // A growl that swells into a searing tone.
        Buffer b = voice(
            1.3, [](double t) { return 55 + 10 * std::sin(t * 40); },
            [](double t) { return std::min(1.0, t * 3) * (1.3 - t); }, Wave::Saw);
        mixInto(b, sweep(1.3, 200, 1400, Wave::Square, 0.3, 1.0), 0, 0.35);
        lowPass(b, 3000);
        drive(b, 2.5);
        normalize(b, 0.85);
        out.ogg("assets/sounds/POWERUPS/DEATHRAY.ogg", b, kQuality);
    }
    {  // A whoosh with a quick rising run.
        Buffer b = noise(0.7, 400, 6000, 0.05, 1.5);
        for (int32_t i = 0; i < 8; ++i)
            mixInto(b, sweep(0.08, midiFrequency(62 + i * 3), midiFrequency(62 + i * 3), Wave::Square, 0.002, 1.5),
                    i * 0.06, 0.35);
        normalize(b, 0.85);
        out.ogg("assets/sounds/POWERUPS/HASTE.ogg", b, kQuality);
    }
    {  // A heavy lock clamping down, then a low hum.
        Buffer b = noise(0.15, 2000, 150, 0.001, 2);
        mixInto(b, sweep(0.2, 160, 60, Wave::Sine, 0.001, 1.5), 0, 1);
        mixInto(b, fm(0.8, 110, 1.5, 3, 0.5, 0.02, 1.5), 0.12, 0.6);
        normalize(b, 0.85);
        out.ogg("assets/sounds/POWERUPS/HOLDPOSITION.ogg", b, kQuality);
    }
    {  // Eight quick shots climbing.
        Buffer b;
        for (int32_t i = 0; i < 8; ++i)
            mixInto(b, sweep(0.07, midiFrequency(74 + i * 2) * 2, midiFrequency(74 + i * 2), Wave::Pulse25, 0.001, 2),
                    i * 0.065, 0.8);
        normalize(b, 0.8);
        out.ogg("assets/sounds/POWERUPS/RAPIDFIRE.ogg", b, kQuality);
    }
    {  // A falling sweep played backwards: the sound of the world reversing.
        Buffer b = sweep(0.7, 1600, 120, Wave::Saw, 0.002, 1.2);
        mixInto(b, noise(0.7, 5000, 300, 0.002, 1.5), 0, 0.3);
        std::reverse(b.begin(), b.end());
        lowPass(b, 5000);
        normalize(b, 0.85);
        out.ogg("assets/sounds/POWERUPS/REVERSE.ogg", b, kQuality);
    }
    {  // A chord splitting into three.
        Buffer b;
        const int32_t notes[3] = {62, 69, 74};
        for (int32_t i = 0; i < 3; ++i)
            mixInto(b, sweep(0.5, midiFrequency(notes[i]) * 2, midiFrequency(notes[i]), Wave::Triangle, 0.002, 1.6),
                    i * 0.07, 0.7);
        echo(b, 0.09, 0.35, 3);
        normalize(b, 0.8);
        out.ogg("assets/sounds/POWERUPS/SPLITSHOT.ogg", b, kQuality);
    }
}

void makeHitsAndDeaths(AssetWriter& out) {
    {
        Buffer b = fm(0.3, 2200, 3.5, 4, 0.2, 0.001, 3);
        normalize(b, 0.7);
        out.ogg("assets/sounds/EFFECTS/TINK.ogg", b, kQuality);
    }
    {  // A crunch: a noise burst over a falling thump.
        Buffer b = noise(0.7, 5000, 180, 0.001, 2.5, 11);
        mixInto(b, sweep(0.5, 160, 38, Wave::Sine, 0.001, 1.5), 0, 1.2);
        crush(b, 6);
        drive(b, 2);
        normalize(b, 0.85);
        out.ogg("assets/sounds/EFFECTS/DEATH.ogg", b, kQuality);
    }
    {
        Buffer b = noise(1.6, 3000, 60, 0.002, 1.8, 17);
        mixInto(b, sweep(1.2, 90, 25, Wave::Sine, 0.005, 1.2), 0, 1.2);
        drive(b, 2.5);
        normalize(b, 0.9);
        out.ogg("assets/sounds/EFFECTS/EXPLOSION.ogg", b, kQuality);
    }
    // Respawns: a rising shimmer, each colour in its own key.
    const int32_t roots[4] = {62, 64, 66, 69};
    for (int32_t p = 0; p < 4; ++p) {
        Buffer b;
        const int32_t steps[5] = {0, 4, 7, 12, 16};
        for (int32_t i = 0; i < 5; ++i)
            mixInto(b,
                    sweep(0.35, midiFrequency(roots[p] + steps[i]), midiFrequency(roots[p] + steps[i]), Wave::Triangle,
                          0.004, 1.5),
                    i * 0.06, 0.6);
        mixInto(b, noise(0.5, 8000, 2000, 0.2, 1), 0, 0.12);
        echo(b, 0.11, 0.3, 3);
        normalize(b, 0.75);
        out.ogg("assets/sounds/EFFECTS/RESPAWN" + std::to_string(p + 1) + ".ogg", b, kQuality);
    }
}

void makeThunder(AssetWriter& out) {
    Buffer b = noise(4.0, 900, 70, 0.01, 1.3, 23);
    // Cracks at the start, rolling off.
    Rng rng(5);
    for (int32_t i = 0; i < 6; ++i) {
        // Drawn one after the other: the order in which a call's arguments
        // are evaluated differs between compilers, and so would the sound.
        const double at = rng.next() * 1.2;
        const double length = 0.25 + rng.next() * 0.3;
        mixInto(b, noise(length, 4000, 300, 0.001, 2.5, 30 + i), at, 0.6);
    }
    mixInto(b, sweep(3.0, 55, 30, Wave::Sine, 0.05, 1.0), 0, 0.8);
    drive(b, 1.6);
    normalize(b, 0.9);
    fadeOut(b, 0.5);
    out.ogg("assets/sounds/THUNDER.ogg", b, kQuality);
}

// A short tune from a note list: (start in beats, length in beats, MIDI note).
Buffer tune(std::initializer_list<std::array<double, 3>> notes, double bpm, Wave wave, double gain) {
    Buffer b;
    const double beat = 60.0 / bpm;
    for (const auto& n : notes)
        mixInto(b, sweep(n[1] * beat, midiFrequency(n[2]), midiFrequency(n[2]), wave, 0.004, 1.2), n[0] * beat, gain);
    return b;
}

void makeJingles(AssetWriter& out) {
    {  // The jam: a bouncy riff in D.
        Buffer b = tune({{0, 0.5, 62},
                         {0.5, 0.5, 66},
                         {1, 0.5, 69},
                         {1.5, 0.5, 74},
                         {2, 1, 71},
                         {3, 0.5, 69},
                         {3.5, 0.5, 66},
                         {4, 2, 74}},
                        150, Wave::Pulse25, 0.5);
        mixInto(b, tune({{0, 2, 38}, {2, 2, 43}, {4, 2, 38}}, 150, Wave::Saw, 0.5), 0, 1);
        lowPass(b, 5000);
        echo(b, 0.2, 0.25, 2);
        normalize(b, 0.8);
        out.ogg("assets/sounds/ZORPJAM.ogg", b, kQuality);
    }
    {
        Buffer b = tune({{0, 0.25, 74}, {0.25, 0.5, 81}}, 240, Wave::Square, 0.6);
        normalize(b, 0.6);
        out.ogg("assets/sounds/SELECTION.ogg", b, kQuality);
    }
    {  // The log's warning beep.
        Buffer b = sweep(0.15, 880, 880, Wave::Square, 0.002, 1);
        normalize(b, 0.5);
        out.ogg("assets/sounds/beep.ogg", b, kQuality);
    }
}

}  // namespace

void makeEffectSounds(AssetWriter& out) {
    makeLasers(out);
    makePowerUps(out);
    makeHitsAndDeaths(out);
    makeThunder(out);
    makeJingles(out);
}

}  // namespace tools
