// The start countdown of a match is heard as well as seen: each of its steps
// (Fmffa 3 to 6, then Fmffa 7 for go) must sound different from the others,
// and the steps climb in pitch towards go.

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

namespace countdown_sounds_test {

namespace fs = std::filesystem;

std::vector<float> decodeStep(int32_t number, int32_t& rate) {
    const fs::path path =
        fs::path(ZV_SOURCE_DIR) / "assets" / "sounds" / "menu" / "Ogg" / ("Fmffa " + std::to_string(number) + ".ogg");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const tools::levels::Channels channels = tools::levels::decode(bytes, &rate);
    return channels.empty() ? std::vector<float>() : channels.front();
}

// Sign changes per second: a rough pitch, enough to order tones a note or
// more apart.
double crossingsPerSecond(const std::vector<float>& samples, int32_t rate) {
    size_t crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return double(crossings) * rate / double(samples.size());
}

// The difference of two sounds against the louder of them (0 for the same
// sound), over the length of the longer one.
double relativeDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double difference = 0, energyA = 0, energyB = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const double x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        difference += (x - y) * (x - y);
        energyA += x * x;
        energyB += y * y;
    }
    return std::sqrt(difference / std::max({energyA, energyB, 1e-12}));
}

TEST(CountdownSounds, EachStepSoundsDifferentAndTheyClimbTowardsGo) {
    std::vector<std::vector<float>> steps;
    std::vector<double> pitch;
    for (int32_t number = 3; number <= 7; ++number) {
        int32_t rate = 0;
        steps.push_back(decodeStep(number, rate));
        ASSERT_FALSE(steps.back().empty()) << "Fmffa " << number;
        pitch.push_back(crossingsPerSecond(steps.back(), rate));
    }
    for (size_t i = 0; i < steps.size(); ++i)
        for (size_t j = i + 1; j < steps.size(); ++j)
            EXPECT_GT(relativeDifference(steps[i], steps[j]), 0.5) << "Fmffa " << i + 3 << " and " << j + 3;
    for (size_t i = 1; i < pitch.size(); ++i)
        EXPECT_GT(pitch[i], pitch[i - 1] * 1.05) << "Fmffa " << i + 3 << " against " << i + 2;
}

}  // namespace countdown_sounds_test

#endif
