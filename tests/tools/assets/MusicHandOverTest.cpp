// The match music as the game plays it: the opening once, then its loop on
// and on. Both joins must be seamless: no silence and no click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/SoundLevels.h"

#ifdef ZV_SOURCE_DIR

namespace music_hand_over_test {

namespace fs = std::filesystem;
using tools::levels::Channels;

Channels decodeMusic(const std::string& name) {
    std::ifstream in(fs::path(ZV_SOURCE_DIR) / "assets" / "sounds" / "MUSIC" / name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return tools::levels::decode(bytes);
}

double rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// The step from one file's last sample to the next file's first, against
// the largest step within 5 ms on either side: a click is a step the
// waveform around it never takes.
double joinStepRatio(const std::vector<float>& before, const std::vector<float>& after) {
    const size_t near = 44100 / 200;
    double largest = 0;
    for (size_t i = before.size() - near; i + 1 < before.size(); ++i)
        largest = std::max(largest, double(std::abs(before[i + 1] - before[i])));
    for (size_t i = 0; i + 1 < near; ++i) largest = std::max(largest, double(std::abs(after[i + 1] - after[i])));
    return std::abs(after.front() - before.back()) / std::max(largest, 1e-6);
}

TEST(MusicHandOver, TheOpeningRunsIntoItsLoopWithoutASilenceOrAClick) {
    const Channels opening = decodeMusic("soundtrack.ogg"), loop = decodeMusic("soundtrack-endloop.ogg");
    ASSERT_EQ(opening.size(), 2u);
    ASSERT_EQ(loop.size(), 2u);
    const size_t tenth = 44100 / 10;
    for (size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE(c == 0 ? "left" : "right");
        // The last and first tenths of a second are playing music (louder
        // than -40 dBFS), not a pause.
        EXPECT_GT(rms(opening[c], opening[c].size() - tenth, opening[c].size()), 0.01);
        EXPECT_GT(rms(loop[c], 0, tenth), 0.01);
        EXPECT_LE(joinStepRatio(opening[c], loop[c]), 1.0);
        // And the loop onto itself.
        EXPECT_LE(joinStepRatio(loop[c], loop[c]), 1.0);
    }
}

}  // namespace music_hand_over_test

#endif
