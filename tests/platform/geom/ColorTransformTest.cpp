#include <gtest/gtest.h>

#include "platform/geom/ColorTransform.h"

namespace platform::geom {
namespace color_transform_test {

TEST(ColorTransform, ConcatAppliesTheSecondFirst) {
    ColorTransform first(2, 1, 1, 0.5, 10, 0, 0, 20);
    const ColorTransform second(0.5, 3, 1, 1, 4, 5, 0, 0);
    first.concat(second);
    // red: (x * 0.5 + 4) * 2 + 10; green: (x * 3 + 5) * 1; alpha: x * 0.5 + 20.
    EXPECT_DOUBLE_EQ(first.redMultiplier, 1);
    EXPECT_DOUBLE_EQ(first.redOffset, 18);
    EXPECT_DOUBLE_EQ(first.greenMultiplier, 3);
    EXPECT_DOUBLE_EQ(first.greenOffset, 5);
    EXPECT_DOUBLE_EQ(first.alphaMultiplier, 0.5);
    EXPECT_DOUBLE_EQ(first.alphaOffset, 20);
}

TEST(ColorTransform, RgbThroughTheTransformClampsEachChannel) {
    struct Case {
        ColorTransform ct;
        uint32_t rgb, expected;
    } cases[] = {
        {ColorTransform(), 0x123456, 0x123456},
        {ColorTransform(0.5, 1, 2, 1), 0x808080, 0x4080FF},               // halved, kept, doubled past 255
        {ColorTransform(1, 1, 1, 1, -300, 10, 0.9), 0xFF0000, 0x000A00},  // below 0, added, truncated
        {ColorTransform(0, 0, 0, 0.5, 1, 2, 3), 0xFFFFFF, 0x010203},      // alpha has no part in it
    };
    for (const auto& c : cases) EXPECT_EQ(c.ct.transformRgb(c.rgb), c.expected) << std::hex << c.rgb;
}

TEST(ColorTransform, ColourPropertySetsOffsetsAndClearsMultipliers) {
    ColorTransform ct(0.5, 0.5, 0.5, 0.25, 1, 2, 3, 4);
    EXPECT_EQ(ct.set_color(0x123456), 0x123456);
    EXPECT_EQ(ct.redMultiplier, 0);
    EXPECT_EQ(ct.greenMultiplier, 0);
    EXPECT_EQ(ct.blueMultiplier, 0);
    EXPECT_EQ(ct.redOffset, 0x12);
    EXPECT_EQ(ct.blueOffset, 0x56);
    // Alpha is not part of the colour.
    EXPECT_EQ(ct.alphaMultiplier, 0.25);
    EXPECT_EQ(ct.alphaOffset, 4);
    EXPECT_EQ(ct.get_color(), 0x123456);
    // Offsets out of range still read as a 0xRRGGBB value.
    ct.redOffset = -1;
    ct.blueOffset = 300.7;
    EXPECT_EQ(ct.get_color(), 0xFF342C);
}

}  // namespace color_transform_test
}  // namespace platform::geom
