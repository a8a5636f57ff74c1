/*
 * Works on four independent multiplier and offset pairs, one for each channel. The fields are kept
 * as unclamped doubles, so combined transforms lose nothing to rounding into bytes; values are cut
 * down to bytes only when a colour is read out or transformed.
 */
#include "platform/geom/ColorTransform.h"

#include "core/Number.h"

namespace platform::geom {

int32_t ColorTransform::get_color() const {
    // Offsets may be fractional or out of range; each keeps its low byte so the
    // answer stays a 0xRRGGBB value.
    return ((core::floatToInt(redOffset) & 0xFF) << 16) | ((core::floatToInt(greenOffset) & 0xFF) << 8) |
           (core::floatToInt(blueOffset) & 0xFF);
}

int32_t ColorTransform::set_color(int32_t rgb) {
    // The alpha multiplier and offset are left as they were.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
    return rgb;
}

void ColorTransform::concat(const ColorTransform& second) {
    // Offsets go first because they need the old multipliers. With 2x + 10 here and 3x + 5 in
    // second, the offset becomes 10 + 5 * 2 = 20 and the multiplier 6.
    redOffset += second.redOffset * redMultiplier;
    greenOffset += second.greenOffset * greenMultiplier;
    blueOffset += second.blueOffset * blueMultiplier;
    alphaOffset += second.alphaOffset * alphaMultiplier;
    redMultiplier *= second.redMultiplier;
    greenMultiplier *= second.greenMultiplier;
    blueMultiplier *= second.blueMultiplier;
    alphaMultiplier *= second.alphaMultiplier;
}

namespace {
uint32_t channelThrough(uint32_t value, double multiplier, double offset) {
    const double v = value * multiplier + offset;
    // Clamps before the cast, as converting an out-of-range double is undefined; NaN fails both
    // tests and gives 0.
    return static_cast<uint32_t>(v >= 255 ? 255 : (v > 0 ? v : 0));
}
}  // namespace

uint32_t ColorTransform::transformRgb(uint32_t rgb) const {
    return channelThrough((rgb >> 16) & 0xFF, redMultiplier, redOffset) << 16 |
           channelThrough((rgb >> 8) & 0xFF, greenMultiplier, greenOffset) << 8 |
           channelThrough(rgb & 0xFF, blueMultiplier, blueOffset);
}

}  // namespace platform::geom
