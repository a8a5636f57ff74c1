/*
 * Pins down how colour channels are packed into 32-bit integers, converted to and from hue-based
 * forms, turned into harmonies, interpolated and printed. The expected values are exact, so a
 * change in truncation, rounding or masking shows up as a failure. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include "orb/util/OrbColor.h"
#include "orb/util/OrbColorUtil.h"

namespace orb_color_util_test {

using orb::util::OrbColor;
using orb::util::OrbColorUtil;

// Written as plain hex, a colour with alpha 0x80 or more is too big for int32_t, and the braces of
// the case table refuse such narrowing. The cast keeps the bit pattern, so 0xFFFF0000 becomes the
// negative number with the same bits.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

// Fractions are cut off, not rounded: alpha 0.5 gives 0.5 * 255 = 127.5, stored as 0x7F. An alpha
// of 1 counts as the fraction for opaque, not as 1 of 255. The default darken takes a fifth off
// each channel, 255 to 204 (0xCC), and leaves alpha at 0x80.
TEST(OrbColorUtil, Composition) {
    struct Case {
        const char* what;
        // The calls run while the table is being built, so all results exist before the first
        // comparison.
        int32_t got, expected;
    } cases[] = {
        {"alpha 1 is opaque", OrbColorUtil::makeFromARGB(1, 255, 0, 0), argb(0xFFFF0000)},
        {"alpha 255", OrbColorUtil::makeFromARGB(255, 255, 0, 0), argb(0xFFFF0000)},
        {"alpha 0.5", OrbColorUtil::makeFromARGB(0.5, 0, 0, 0), argb(0x7F000000)},
        {"alpha absent", OrbColorUtil::makeFromARGB(1, 2, 3), argb(0xFF010203)},
        {"masked channel", OrbColorUtil::makeFromARGB(1, 256, 0, 0), argb(0xFF000000)},
        {"unmasked 24", OrbColorUtil::getColor24(256, 0, 0), 0x1000000},
        {"unmasked 32", OrbColorUtil::getColor32(0xFF, 0x12, 0x34, 0x56), argb(0xFF123456)},
        {"hsb 360 is red", OrbColorUtil::makeFromHSBA(360, 1, 1), argb(0xFFFF0000)},
        // Just below 0 the sector formulas run with a negative fraction, and
        // the negative green channel spills unmasked.
        {"hsb -30", OrbColorUtil::makeFromHSBA(-30, 1, 1), argb(0xFFFF8100)},
        {"hsb beyond", OrbColorUtil::makeFromHSBA(400, 1, 1), argb(0xFF000000)},
        {"hsb grey", OrbColorUtil::makeFromHSBA(10, 0, 0.5), argb(0xFF7F7F7F)},
        {"hsv grey", OrbColorUtil::HSVtoARGB(0, 0, 0.5), argb(0xFF7F7F7F)},
        {"hsv sector 1", OrbColorUtil::HSVtoARGB(60, 0.5, 0.5), argb(0xFF7F7F3F)},
        {"hsv below 0", OrbColorUtil::HSVtoARGB(-60, 1, 1), 0},
        {"hsv 360", OrbColorUtil::HSVtoARGB(360, 1, 1), 0},
        {"hsv alpha", OrbColorUtil::HSVtoARGB(120, 1, 1, 0x80), argb(0x8000FF00)},
        {"darken", OrbColorUtil::darken(argb(0x80FFFFFF)), argb(0x80CCCCCC)},
        {"brighten", OrbColorUtil::brighten(argb(0xFF000000), 0.5), argb(0xFF7F7F7F)},
        {"to rgb", OrbColorUtil::ARGBtoRGB(argb(0xFF123456)), 0x123456},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(OrbColorUtil, ChannelsAndRecords) {
    EXPECT_EQ(OrbColorUtil::getAlpha(argb(0x80FFFFFF)), 0x80);
    EXPECT_EQ(OrbColorUtil::getRed(OrbColor::CRIMSON), 0xDC);
    EXPECT_EQ(OrbColor::GREEN, argb(0xFF008000));
    auto channels = OrbColorUtil::getARGB(argb(0x80102030));
    EXPECT_EQ(channels.red, 0x10);
    // 0x80 is 128, and 128 / 255 = 0.50196 is rounded to three decimals. Only that rounding lets
    // an exact comparison with 0.502 hold.
    EXPECT_EQ(channels.alpha, 0.502);
    auto hsba = OrbColorUtil::getHSBA(argb(0xFF808080));
    EXPECT_EQ(hsba.hue, 0);
    EXPECT_EQ(hsba.saturation, 0);
    EXPECT_EQ(hsba.brightness, 0.502);
    EXPECT_EQ(hsba.alpha, 1);
    EXPECT_EQ(OrbColorUtil::getHSBA(argb(0xFF0000FF)).hue, 240);

    auto green = OrbColorUtil::RGBtoHSV(argb(0xFF00FF00));
    EXPECT_EQ(green.hue, 120);
    EXPECT_EQ(green.saturation, 1);
    // Full green has a largest channel of 1 and a smallest of 0, so their mean is 0.5; value is
    // expected to equal lightness here.
    EXPECT_EQ(green.lightness, 0.5);
    EXPECT_EQ(green.value, 0.5);
    // The channels are 18, 52 and 86. Blue is largest and the spread is 68, so the hue is 60 * (4
    // + (18 - 52) / 68) = 210.
    EXPECT_EQ(OrbColorUtil::RGBtoHSV(argb(0xFF123456)).hue, 210);
}

TEST(OrbColorUtil, Harmonies) {
    // Half a turn of the wheel: 120 + 180 = 300, which is magenta.
    EXPECT_EQ(OrbColorUtil::getComplementHarmony(argb(0xFF00FF00)), argb(0xFFFF00FF));
    EXPECT_EQ(OrbColorUtil::getComplementHarmony(argb(0xFFFF0000)), argb(0xFF00FFFF));
    auto triad = OrbColorUtil::getTriadicHarmony(OrbColor::RED);
    EXPECT_EQ(triad.color1, OrbColor::RED);
    EXPECT_EQ(triad.color2, OrbColorUtil::HSVtoARGB(120, 1, 1));
    EXPECT_EQ(triad.color3, OrbColorUtil::HSVtoARGB(240, 1, 1));
    auto analogous = OrbColorUtil::getAnalogousHarmony(OrbColor::RED);
    // The hue 30 degrees below red comes out as 359 - 30 = 329, not 330, while the one above is
    // simply 30.
    EXPECT_EQ(analogous.hue2, 329);
    EXPECT_EQ(analogous.hue3, 30);
    auto split = OrbColorUtil::getSplitComplementHarmony(OrbColor::RED);
    EXPECT_EQ(split.hue2, 150);
    EXPECT_EQ(split.hue3, 210);
    auto wheel = OrbColorUtil::getHSVColorWheel();
    // One entry per whole degree, so the index is the hue, from 0 to 359.
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(wheel[0], argb(0xFFFF0000));
    EXPECT_EQ(wheel[120], argb(0xFF00FF00));
}

TEST(OrbColorUtil, Interpolation) {
    EXPECT_EQ(OrbColorUtil::interpolateColor(argb(0xFF000000), argb(0xFFFFFFFF), 2, 1), argb(0xFF7F7F7F));
    EXPECT_EQ(OrbColorUtil::interpolateRGB(0, 0, 0, 255, 100, 10, 10, 10), 0xFF640A);
    // Halfway from 10 to 20 is 15 (0x0F) in each channel. The result carries no alpha, although
    // the start colour has one.
    EXPECT_EQ(OrbColorUtil::interpolateColorWithRGB(argb(0xFF0A0A0A), 20, 20, 20, 2, 1), 0x0F0F0F);
    EXPECT_EQ(OrbColorUtil::interpolateRGB(0, 0, 0, 10, 10, 10, 10, 20), 0x141414) << "extrapolates";
    // No steps: already at the end colour.
    EXPECT_EQ(OrbColorUtil::interpolateColor(argb(0xFF000000), argb(0xFF123456), 0, 0, 0x40), argb(0x40123456));
    // With zero steps the current step, 7 here, is ignored and the end colour returned, so nothing
    // is divided by zero.
    EXPECT_EQ(OrbColorUtil::interpolateRGB(1, 2, 3, 4, 5, 6, 0, 7), 0x040506);
    EXPECT_EQ(OrbColorUtil::interpolateColorWithRGB(0, 4, 5, 6, 0, 0), 0x040506);
}

TEST(OrbColorUtil, TextForms) {
    EXPECT_EQ(OrbColorUtil::colorToHexString(10), "0A");
    EXPECT_EQ(OrbColorUtil::colorToHexString(256), "0");
    EXPECT_EQ(OrbColorUtil::ARGBtoHexString(argb(0xFFFF0000)), "0xFFFF0000");
    EXPECT_EQ(OrbColorUtil::ARGBtoWebString(0x00123456), "#123456");
    // The whole text is compared, line break and label spellings included, and alpha is printed as
    // a fraction rather than as 255.
    EXPECT_EQ(OrbColorUtil::getColorInfo(argb(0xFFFF0000)),
              "0xFFFF0000\nAlpha: 1 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Lightnes: 0.5");
}

}  // namespace orb_color_util_test
