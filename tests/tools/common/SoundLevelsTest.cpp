#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "common/SoundLevels.h"

namespace sound_levels_test {

namespace fs = std::filesystem;
using namespace tools::levels;

constexpr int32_t kRate = 44100;

std::vector<float> sine(double frequency, double amplitude, double seconds, double phase = 0) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * i / kRate + phase));
    return s;
}

TEST(SoundLevels, TruePeakFindsThePeaksBetweenTheSamples) {
    // A quarter of the rate, sampled at 45 degrees: every sample is at
    // 0.707 of the wave's true peak.
    const auto between = sine(kRate / 4.0, 1.0, 0.1, std::numbers::pi / 4);
    double samplePeak = 0;
    for (float v : between) samplePeak = std::max(samplePeak, double(std::abs(v)));
    EXPECT_NEAR(samplePeak, std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(truePeak({between}), 1.0, 0.02);
    // A slow wave's samples already hold its peak.
    EXPECT_NEAR(truePeak({sine(100, 0.5, 0.1)}), 0.5, 1e-3);
}

TEST(SoundLevels, LoudnessReadsAsTheMetersDoAndCountsMonoOnBothSpeakers) {
    // The meters' reference: a 997 Hz sine at full scale in both channels
    // reads 0 LUFS, and so does the same mono sound played on both.
    const auto tone = sine(997, 1.0, 2.0);
    EXPECT_NEAR(loudness({tone, tone}, kRate), 0.0, 0.1);
    EXPECT_NEAR(loudness({tone}, kRate), 0.0, 0.1);
    EXPECT_NEAR(loudness({sine(997, 0.1, 2.0)}, kRate), -20.0, 0.1);
    // A pause does not pull the figure down (by the 4.8 dB it would without
    // the gates; only the blocks that straddle the tone's end count).
    auto withPause = sine(997, 0.1, 1.0);
    withPause.resize(withPause.size() * 3, 0.0f);
    EXPECT_NEAR(loudness({withPause}, kRate), -20.0, 1.0);
    EXPECT_EQ(loudness({std::vector<float>(kRate, 0.0f)}, kRate), -INFINITY);
}

TEST(SoundLevels, TheHighPassRemovesTheOffsetAndKeepsTheTone) {
    auto tone = sine(440, 0.5, 1.0);
    for (float& v : tone) v += 0.1f;
    Channels channels{tone};
    highPass(channels, kRate, false);
    EXPECT_LT(std::abs(measure(channels, kRate).dcOffset), 0.002);
    // Once the filter has settled (the offset's step at the start passes in
    // a few milliseconds), the tone is as it was.
    channels[0].erase(channels[0].begin(), channels[0].begin() + kRate / 10);
    const Measures settled = measure(channels, kRate);
    EXPECT_LT(std::abs(settled.dcOffset), 0.001);
    EXPECT_NEAR(settled.samplePeak, 0.5, 0.01);
}

TEST(SoundLevels, MasteringKeepsTheDecodedTruePeakUnderTheCeiling) {
    // A loud square wave overshoots after lossy encoding, the more so the
    // closer to full scale it goes in.
    std::vector<float> square(kRate / 2);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? 0.99f : -0.99f;
    const Mastered quiet = masterGroup({{{sine(440, 0.01, 0.5)}, {.quality = 0.0f}}});
    const Mastered loud = masterGroup({{{square}, {.quality = 0.0f}}});
    for (const Mastered* m : {&quiet, &loud}) {
        ASSERT_EQ(m->files.size(), 1u);
        int32_t rate = 0;
        const Channels decoded = decode(m->files[0], &rate);
        ASSERT_FALSE(decoded.empty());
        EXPECT_LE(truePeak(decoded), kTruePeakCeiling);
        // Brought up to the target, or as near as the ceiling allows.
        EXPECT_LE(loudness(decoded, rate), kTargetLoudness + 0.5);
    }
    EXPECT_NEAR(loudness(decode(quiet.files[0]), kRate), kTargetLoudness, 0.5);
    EXPECT_LT(loud.gain, 0.9);
}

TEST(SoundLevels, TheSoundsOfAGroupShareOneGain) {
    const Mastered group =
        masterGroup({{{sine(440, 0.2, 0.5)}, {.quality = 0.0f}}, {{sine(440, 0.05, 0.5)}, {.quality = 0.0f}}});
    ASSERT_EQ(group.files.size(), 2u);
    const double first = loudness(decode(group.files[0]), kRate), second = loudness(decode(group.files[1]), kRate);
    EXPECT_NEAR(first - second, 20 * std::log10(0.2 / 0.05), 0.3);
}

#ifdef ZV_SOURCE_DIR

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every sound the game ships, decoded as the game decodes it: no sample or
// peak between samples reaches the ceiling, no offset, and loudness within
// a range a player hears as even.
TEST(SoundLevels, EverySoundOfTheGameIsMastered) {
    const fs::path sounds = fs::path(ZV_SOURCE_DIR) / "assets" / "sounds";
    // The quietest a sound may be: short clicks and ticks cannot reach the
    // target under the ceiling.
    constexpr double kQuietest = kTargetLoudness - 12;
    int32_t count = 0;
    double worstPeak = 0, worstOffset = 0, quietest = 0, loudest = -100;
    for (const auto& entry : fs::recursive_directory_iterator(sounds)) {
        if (entry.path().extension() != ".ogg") continue;
        SCOPED_TRACE(entry.path().lexically_relative(sounds).string());
        int32_t rate = 0;
        const Channels decoded = decode(readFile(entry.path()), &rate);
        ASSERT_FALSE(decoded.empty());
        const Measures m = measure(decoded, rate);
        EXPECT_LE(m.truePeak, kTruePeakCeiling);
        EXPECT_LT(std::abs(m.dcOffset), 0.005);
        EXPECT_LE(m.loudness, kTargetLoudness + 0.5);
        EXPECT_GE(m.loudness, kQuietest);
        ++count;
        worstPeak = std::max(worstPeak, m.truePeak);
        worstOffset = std::max(worstOffset, std::abs(m.dcOffset));
        quietest = std::min(quietest, m.loudness);
        loudest = std::max(loudest, m.loudness);
    }
    EXPECT_GT(count, 100);
    std::printf("%d sounds: true peak at most %.2f dBFS, offset at most %.4f, loudness %.1f to %.1f LUFS\n", count,
                20 * std::log10(worstPeak), worstOffset, quietest, loudest);
}

#endif

}  // namespace sound_levels_test
