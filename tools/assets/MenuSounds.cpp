// The menu's sounds: the single menu sounds and the numbered families that
// the game picks from at random. Each family has one character (boings
// bend, blurps bubble, arpeggios climb...) and each member varies it by its
// number, so the sounds of a family belong together without repeating.

#include <algorithm>
#include <cmath>
#include <string>

#include "Sounds.h"
#include "common/Synth.h"

namespace tools {

using namespace synth;

namespace {

// Builds each menu sound in memory from short synthesised layers and writes it out as an Ogg file.
// makeMenuSounds drives everything: it passes a member's number to a family function, which
// derives pitch, length, wave or seed from that number and returns a Buffer, and save sets the
// level and hands it to the writer. Most pitches go through scaleNote, so the families share a
// key. No state is carried from one sound to the next, so the order of the calls does not shape
// the result.
constexpr float kQuality = 0.0f;
const std::string kFolder = "assets/sounds/menu/Ogg/";

// The buffer is normalised as a whole, so the gains used while mixing set only the balance between
// layers, and peak sets the final level.
void save(AssetWriter& out, const std::string& path, Buffer b, double peak = 0.75) {
    normalize(b, peak);
    out.ogg(path, b, kQuality);
}

// Notes of D major pentatonic, the key of the whole game.
int32_t scaleNote(int32_t degree) {
    static const int32_t steps[5] = {0, 2, 4, 7, 9};
    // Plain division rounds towards zero, so negative degrees need their own rounding down. Degree
    // -1 gives octave -1 and step index 4, hence 62 - 12 + 9 = 59, the scale note just below 62.
    const int32_t octave = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    return 62 + 12 * octave + steps[((degree % 5) + 5) % 5];
}

Buffer blip(double seconds, int32_t note, Wave wave) {
    const double f = midiFrequency(note);
    return sweep(seconds, f, f, wave, 0.002, 1.5);
}

Buffer alias(int32_t i) {
    // The seed depends on the number alone, so nothing from outside the call enters the choice of
    // notes.
    Rng rng(100 + i);
    Buffer b;
    for (int32_t k = 0; k < 3; ++k) {
        const double f = midiFrequency(scaleNote(5 + rng.below(8)));
        mixInto(b, sweep(0.07, f * 2, f, Wave::Square, 0.001, 1), k * 0.06, 0.7);
    }
    crush(b, 3);
    return b;
}

Buffer arpi(int32_t i) {
    Buffer b;
    const int32_t root = scaleNote(i * 2);
    const int32_t steps[4] = {0, 4, 7, 12};
    // The four notes start 0.07 s apart but last 0.18 s, so they overlap. For i = 1 the root is 66
    // and the notes are 78, 82, 85 and 90.
    for (int32_t k = 0; k < 4; ++k) mixInto(b, blip(0.18, root + steps[k] + 12, Wave::Triangle), k * 0.07, 0.7);
    echo(b, 0.1, 0.25, 2);
    return b;
}

Buffer blurp(int32_t i) {
    const double base = midiFrequency(scaleNote(3 + i * 2));
    // The pitch factor slides from 1.6 to 0.94 over the 0.22 s while a sine wobbles it by 30%. The
    // same 0.22 stands in the envelope, which must reach zero where the sound ends, so change both
    // together.
    Buffer b = voice(
        0.22, [&](double t) { return base * (1.6 - t * 3) * (1 + 0.3 * std::sin(t * 90)); },
        [](double t) { return std::min(1.0, t * 200) * (1 - t / 0.22); }, Wave::Sine);
    return b;
}

Buffer boing(int32_t i) {
    const double base = midiFrequency(scaleNote(i + 2));
    // The pitch starts at 1.9 times the base and drops back fast, which gives the bend; a 6%
    // wobble stays on after it. Odd numbers use a triangle wave, even ones a sine.
    return voice(
        0.38, [&](double t) { return base * (1 + 0.9 * std::exp(-t * 18)) * (1 + 0.06 * std::sin(t * 70)); },
        [](double t) { return std::min(1.0, t * 300) * std::exp(-t * 7); }, i % 2 ? Wave::Triangle : Wave::Sine);
}

Buffer fmffa(int32_t i) {
    // 3 to 6 count down, each step a note higher up the key (F#, A, B, D),
    // so the steps are told apart by ear and climb towards 7, which says go
    // (higher again, longer, brighter).
    if (i >= 3 && i <= 6) {
        static const int32_t countdownNotes[4] = {66, 69, 71, 74};
        return fm(0.3, midiFrequency(countdownNotes[i - 3]), 2, 3, 0.3, 0.002, 2);
    }
    if (i == 7) {
        Buffer b = fm(0.7, midiFrequency(81), 2, 4, 0.5, 0.002, 1.5);
        mixInto(b, fm(0.7, midiFrequency(74), 1, 2, 0.2, 0.002, 1.5), 0, 0.6);
        return b;
    }
    // The remaining numbers vary through remainders with different periods, so length, ratio and
    // depth change out of step. For i = 8 that is 0.41 s, note 81, ratio 1 and depth 5.
    return fm(0.25 + (i % 3) * 0.08, midiFrequency(scaleNote(i)), 1 + (i % 4) * 0.5, 2 + i % 5, 0.2, 0.002, 2);
}

Buffer insect(int32_t i) {
    const double f = 180 + i * 70;
    // The loudness swings between 0.2 and 1.0 for the buzz, under a 0.05 s rise and a straight
    // fade that ends with the 0.55 s sound.
    return voice(
        0.55, [&](double t) { return f * (1 + 0.15 * std::sin(t * 60)); },
        [](double t) { return (0.6 + 0.4 * std::sin(t * 140)) * std::min(1.0, t * 20) * (1 - t / 0.55); }, Wave::Saw);
}

Buffer micro(int32_t i) {
    // Higher numbers are longer and start lower: 3200, 2400, then 1600 for i = 3. A fourth member
    // would start at 800, below the end pitch of 1500, and so turn the fall into a rise.
    Buffer b = sweep(0.03 + i * 0.01, 4000 - i * 800, 1500, Wave::Square, 0.0005, 3);
    return b;
}

Buffer randomBleeps(int32_t i, int32_t count, double each, uint32_t seed) {
    Rng rng(seed + i * 31);
    Buffer b;
    // Each bleep starts after 80% of the one before, so neighbours overlap by a fifth of their
    // length.
    for (int32_t k = 0; k < count; ++k)
        mixInto(b, blip(each, scaleNote(4 + rng.below(10)), k % 2 ? Wave::Pulse25 : Wave::Square), k * each * 0.8, 0.6);
    return b;
}

Buffer randomSound(int32_t i) {
    if (i == 4) {  // the maker's splash: a sparkle climbing two octaves
        Buffer b;
        for (int32_t k = 0; k < 10; ++k) mixInto(b, blip(0.25, scaleNote(5 + k), Wave::Triangle), k * 0.05, 0.5);
        echo(b, 0.15, 0.35, 3);
        return b;
    }
    // With 4 handled above, numbers 1 to 7 give 5, 6, 7, 5, 6 and 7 bleeps.
    return randomBleeps(i, 4 + i % 4, 0.08, 500);
}

Buffer rhythm(int32_t i) {
    // A one-bar figure of kick, snare and hat picked by the number's bits.
    Buffer b;
    const double step = 0.075;
    Rng rng(700 + i);
    for (int32_t s = 0; s < 8; ++s) {
        // The draw is made on step 0 too, although that step is a kick whatever comes up. Skipping
        // it there would shift the later draws and change every figure. A draw other than 0, 1 or
        // 2 leaves its step silent.
        const int32_t pick = rng.below(4);
        if (s == 0 || pick == 0)
            mixInto(b, sweep(0.12, 150, 45, Wave::Sine, 0.001, 2), s * step, 1);
        else if (pick == 1)
            mixInto(b, noise(0.09, 6000, 2000, 0.001, 2, 40 + s), s * step, 0.6);
        else if (pick == 2) {
            Buffer hat = noise(0.03, 12000, 9000, 0.0005, 2, 60 + s);
            // The filter runs on the hat alone, before mixing, so the kick keeps its low end.
            highPass(hat, 5000);
            mixInto(b, hat, s * step, 0.7);
        }
    }
    mixInto(b, blip(0.15, scaleNote(i), Wave::Triangle), 0, 0.4);
    return b;
}

Buffer soundBlaster(int32_t i) {
    // FM effects of an old sound card: pews, sirens, coins and zaps.
    switch (i % 5) {
        case 0:
            return fm(0.25, 900 + i * 40, 0.5, 6, 0, 0.001, 2);
        case 1: {
            return voice(
                0.5, [&](double t) { return 500 + 300 * std::sin(t * (8 + i)); }, [](double t) { return 1 - t / 0.5; },
                Wave::Square);
        }
        case 2: {
            Buffer b = blip(0.06, scaleNote(8 + i % 4), Wave::Square);
            // The second note is three scale degrees up and starts just as the 0.06 s first one
            // ends. For i = 2 the pair is 86 and 93.
            mixInto(b, blip(0.25, scaleNote(11 + i % 4), Wave::Square), 0.06, 1);
            return b;
        }
        case 3:
            return sweep(0.3, 2000 + i * 50, 120, Wave::Saw, 0.001, 1.5);
        default:
            return fm(0.4, 220 + i * 15, 3.01, 8, 1, 0.001, 1.5);
    }
}

Buffer surprise(int32_t i, bool shortOne) {
    const double len = shortOne ? 0.25 : 0.6;
    Buffer b = noise(len, 300 + i * 100, 7000, len * 0.6, 1.5, 80 + i);
    mixInto(b, sweep(len, 200 + i * 50, 1600 + i * 200, Wave::Triangle, len * 0.5, 1.5), 0, 0.3);
    // The closing note starts at 0.33 s and ends at 0.58 s, inside the 0.6 s sweep. It would
    // outlast the 0.25 s short form, which leaves it out.
    if (!shortOne) mixInto(b, blip(0.25, scaleNote(10 + i), Wave::Triangle), len * 0.55, 0.4);
    return b;
}

}  // namespace

void makeMenuSounds(AssetWriter& out) {
    for (int32_t i = 1; i <= 4; ++i) save(out, kFolder + "Alias " + std::to_string(i) + ".ogg", alias(i));
    for (int32_t i = 1; i <= 5; ++i) save(out, kFolder + "Arpi " + std::to_string(i) + ".ogg", arpi(i));
    for (int32_t i = 1; i <= 5; ++i) save(out, kFolder + "Blurp " + std::to_string(i) + ".ogg", blurp(i));
    for (int32_t i = 1; i <= 10; ++i) save(out, kFolder + "Boing " + std::to_string(i) + ".ogg", boing(i));
    {  // A two-tone "no".
        Buffer b = fm(0.16, 220, 1.41, 5, 3, 0.002, 0.5);
        // The lower tone enters 0.01 s before the first ends, so no gap opens between them.
        mixInto(b, fm(0.22, 165, 1.41, 5, 3, 0.002, 1), 0.15, 1);
        save(out, kFolder + "FM 1.ogg", b);
    }
    for (int32_t i = 1; i <= 15; ++i) save(out, kFolder + "Fmffa " + std::to_string(i) + ".ogg", fmffa(i));
    for (int32_t i = 1; i <= 2; ++i) save(out, kFolder + "Insect " + std::to_string(i) + ".ogg", insect(i), 0.6);
    {
        Buffer b = sweep(3.0, 100, 800, Wave::Saw, 0.5, 0.8);
        // The last of the twelve notes starts at 2.64 s and ends at 2.84 s, within the 3 s sweep.
        // The low pass follows the mixing so that it softens notes and sweep alike.
        for (int32_t k = 0; k < 12; ++k) mixInto(b, blip(0.2, scaleNote(k), Wave::Triangle), k * 0.24, 0.5);
        lowPass(b, 3000);
        save(out, kFolder + "Long Loading.ogg", b);
    }
    for (int32_t i = 1; i <= 3; ++i) save(out, kFolder + "Micro " + std::to_string(i) + ".ogg", micro(i), 0.6);
    for (int32_t i = 1; i <= 7; ++i) save(out, kFolder + "Random " + std::to_string(i) + ".ogg", randomSound(i));
    for (int32_t i = 1; i <= 12; ++i) save(out, kFolder + "Rhythm " + std::to_string(i) + ".ogg", rhythm(i));
    for (int32_t i = 1; i <= 5; ++i)
        save(out, kFolder + "Short Random " + std::to_string(i) + ".ogg", randomBleeps(i, 2 + i % 2, 0.06, 900));
    for (int32_t i = 1; i <= 15; ++i)
        save(out, kFolder + "Sound Blaster " + std::to_string(i) + ".ogg", soundBlaster(i), 0.7);
    for (int32_t i = 1; i <= 5; ++i) {
        save(out, kFolder + "Surprise " + std::to_string(i) + ".ogg", surprise(i, false), 0.6);
        save(out, kFolder + "Surprise " + std::to_string(i) + " Short.ogg", surprise(i, true), 0.6);
    }

    // The single menu sounds.
    save(out, "assets/sounds/menu/blip.ogg", blip(0.05, 81, Wave::Square), 0.5);
    save(out, "assets/sounds/menu/blip2.ogg", blip(0.05, 86, Wave::Square), 0.5);
    {
        Buffer b = blip(0.08, 74, Wave::Square);
        mixInto(b, blip(0.16, 86, Wave::Square), 0.07, 1);
        save(out, "assets/sounds/menu/menuOK.ogg", b, 0.6);
    }
    {
        Buffer b = sweep(0.3, 420, 180, Wave::Sine, 0.005, 1.5);
        mixInto(b, noise(0.25, 1500, 300, 0.01, 2), 0, 0.3);
        save(out, "assets/sounds/menu/menuPooh.ogg", b, 0.7);
    }
    save(out, "assets/sounds/menu/menuNext.ogg", sweep(0.18, 300, 1200, Wave::Triangle, 0.005, 1.2), 0.6);
}

}  // namespace tools
