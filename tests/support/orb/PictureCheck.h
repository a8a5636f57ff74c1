#pragma once
// Compares a rendered picture pixel for pixel with a reference picture of
// tests/orb/data. On a difference the picture is saved beside the test
// program ("actual_" + the reference's name) for a look, and the first
// differences are named.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

namespace orbscene {

inline std::string orbDataPath(const std::string& name) {
    return (std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "orb" / "data" / name).string();
}

inline void expectPicture(const platform::display::BitmapData& actual, const std::string& reference) {
    core::Ref<platform::display::BitmapData> expected = platform::display::PngCodec::load(orbDataPath(reference));
    if (!expected) {
        platform::display::PngCodec::save(actual, "actual_" + reference);
        FAIL() << "no reference picture " << reference << "; the picture drawn is saved as actual_" << reference;
    }
    ASSERT_EQ(actual.get_width(), expected->get_width());
    ASSERT_EQ(actual.get_height(), expected->get_height());
    int differences = 0;
    for (int32_t y = 0; y < actual.get_height(); ++y) {
        for (int32_t x = 0; x < actual.get_width(); ++x) {
            const uint32_t a = actual.getPixel32(x, y), e = expected->getPixel32(x, y);
            // Clear pixels differ only in their colour bits, which nothing shows.
            if (a == e || ((a >> 24) == 0 && (e >> 24) == 0)) continue;
            if (++differences <= 5)
                ADD_FAILURE() << reference << " at (" << x << ", " << y << "): 0x" << std::hex << a << " instead of 0x"
                              << e;
        }
    }
    if (differences > 0) platform::display::PngCodec::save(actual, "actual_" + reference);
    EXPECT_EQ(differences, 0);
}

}  // namespace orbscene
