/*
 * Converts colours between packed integers, separate channels and hue-based forms, and derives new
 * colours from them. A packed colour holds alpha in the top byte, then red, green and blue.
 * Conversions from a hue share the sector helper, with hues in degrees and the other components as
 * fractions from 0 to 1. The harmonies read a hue with RGBtoHSV, shift it and rebuild a colour
 * with HSVtoARGB; the interpolations work channel by channel through one helper. Nothing is kept
 * between calls.
 */
#include "orb/util/OrbColorUtil.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "core/Value.h"
#include "orb/util/OrbMath.h"
#include "orb/util/OrbRandom.h"

namespace orb::util {
namespace {

using core::floatToInt;
using core::shiftLeft;

// Negative as an int32_t, because the top bit of alpha is the sign bit.
constexpr int32_t kOpaque = static_cast<int32_t>(0xFF000000u);

int32_t pack(int32_t alphaBits, int32_t red, int32_t green, int32_t blue) {
    // Nothing is masked here, so red, green and blue must already be 0 to 255: a green of 256
    // would set the lowest bit of red.
    return alphaBits | shiftLeft(red, 16) | shiftLeft(green, 8) | blue;
}

// The six sectors of the hue circle: (red, green, blue) from the brightness v
// and the sector's p, q, t; black outside 0 to 5.
struct Rgb {
    double red, green, blue;
};
Rgb sector(int32_t i, double f, double saturation, double v) {
    // f is the position within the sector, p the weakest channel, q one that falls and t one that
    // rises. Hue 90 at full saturation and brightness is sector 1 with f = 0.5, which gives (0.5,
    // 1, 0).
    double p = (1 - saturation) * v;
    double q = (1 - f * saturation) * v;
    double t = (1 - (1 - f) * saturation) * v;
    switch (i) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        case 5:
            return {v, p, q};
        default:
            return {0, 0, 0};
    }
}

// The fraction is dropped, not rounded: 0.5 gives 127.
int32_t fromUnit(double component) { return floatToInt(component * 255); }

// Accepts both scales: above 1 the value is taken as 0 to 255, otherwise as a fraction. Exactly 1
// therefore means opaque, not 1 of 255.
int32_t alphaFromValue(double alpha) { return floatToInt(alpha > 1 ? alpha : alpha * 255); }

// RGBtoHSV has already rounded the hue to whole degrees, so the conversion loses nothing.
int32_t truncatedHue(int32_t color) { return floatToInt(OrbColorUtil::RGBtoHSV(color).hue); }

// One channel of an interpolation; steps of 0 stand at the end.
int32_t between(int32_t from, double change, int32_t steps, int32_t to) {
    if (steps == 0) return to;
    // `change` is the full difference times the current step: from 0 to 255 at step 5 of 10 it is
    // 1275, and the result is 127.
    return floatToInt(from + change / steps);
}

}  // namespace

int32_t OrbColorUtil::makeFromARGB(double alpha, int32_t red, int32_t green, int32_t blue) {
    return pack(shiftLeft(alphaFromValue(alpha), 24), red & 0xFF, green & 0xFF, blue & 0xFF);
}

int32_t OrbColorUtil::makeFromHSBA(double hue, double saturation, double brightness, double alpha) {
    Rgb rgb{brightness, brightness, brightness};
    if (saturation != 0) {
        // 360 is the same hue as 0 but would land in sector 6, which is black.
        double h = hue == 360 ? 0 : hue / 60;
        int32_t i = floatToInt(h);
        rgb = sector(i, h - i, saturation, brightness);
    }
    return pack(shiftLeft(alphaFromValue(alpha), 24), fromUnit(rgb.red), fromUnit(rgb.green), fromUnit(rgb.blue));
}

OrbColorUtil::ChannelRecord OrbColorUtil::getARGB(int32_t color) {
    return {getRed(color), getGreen(color), getBlue(color), OrbMath::roundDecimal(getAlpha(color) / 255.0, 4)};
}

OrbColorUtil::BrightnessRecord OrbColorUtil::getHSBA(int32_t color) {
    double r = getRed(color) / 255.0;
    double g = getGreen(color) / 255.0;
    double b = getBlue(color) / 255.0;
    double max = std::max({r, g, b});
    BrightnessRecord record;
    record.brightness = OrbMath::roundDecimal(max, 4);
    // For black the record keeps its initial saturation and hue, and the division by max is
    // avoided.
    if (max != 0) {
        double delta = max - std::min({r, g, b});
        record.saturation = OrbMath::roundDecimal(delta / max, 4);
        // A saturation other than 0 also means that delta is not 0, so the hue can be divided by
        // it.
        if (record.saturation != 0) {
            double hue = 0;
            // The largest channel picks the base of the hue in sixths of the circle: red 0, green
            // 2 (120 degrees), blue 4 (240 degrees). The other two shift it by at most one sixth
            // either way.
            if (r == max) {
                hue = (g - b) / delta;
            } else if (g == max) {
                hue = (b - r) / delta + 2;
            } else if (b == max) {
                hue = (r - g) / delta + 4;
            }
            hue *= 60;
            // Reds with more blue than green come out negative: (255, 0, 128) gives about -30.1,
            // which becomes 329.
            if (hue < 0) hue += 360;
            record.hue = floatToInt(hue);
        }
    }
    record.alpha = OrbMath::roundDecimal(getAlpha(color) / 255.0, 4);
    return record;
}

// The shift must be logical: an opaque colour is a negative integer, and an arithmetic shift would
// give -1 instead of 255.
int32_t OrbColorUtil::getAlpha(int32_t color) { return core::shiftRightLogical(color, 24); }
double OrbColorUtil::getAlphaFloat(int32_t color) { return getAlpha(color) / 255.0; }
int32_t OrbColorUtil::getRed(int32_t color) { return (color >> 16) & 0xFF; }
int32_t OrbColorUtil::getGreen(int32_t color) { return (color >> 8) & 0xFF; }
int32_t OrbColorUtil::getBlue(int32_t color) { return color & 0xFF; }

int32_t OrbColorUtil::getRandomColor(int32_t min, int32_t max, int32_t alpha) {
    return OrbRandom::color(min, max, alpha);
}

int32_t OrbColorUtil::getColor32(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    // Channels go in unmasked, unlike in makeFromARGB, so the caller must keep them within 0 to
    // 255.
    return pack(shiftLeft(alpha, 24), red, green, blue);
}

int32_t OrbColorUtil::getColor24(int32_t red, int32_t green, int32_t blue) { return pack(0, red, green, blue); }

std::vector<int32_t> OrbColorUtil::getHSVColorWheel(int32_t alpha) {
    std::vector<int32_t> wheel;
    wheel.reserve(360);
    // The index is the hue in degrees, so entry 120 is pure green. Stopping at 359 keeps each hue
    // inside the six sectors.
    for (int32_t hue = 0; hue < 360; ++hue) wheel.push_back(HSVtoARGB(hue, 1.0, 1.0, alpha));
    return wheel;
}

int32_t OrbColorUtil::getComplementHarmony(int32_t color) {
    // Just the hue of the source counts; the result is opaque at full saturation and value. A grey
    // has hue 0 and is treated like red.
    return HSVtoARGB(OrbMath::wrapValue(truncatedHue(color), 180, 359), 1.0, 1.0);
}

OrbColorUtil::HarmonyRecord OrbColorUtil::getAnalogousHarmony(int32_t color, int32_t threshold) {
    int32_t hue = truncatedHue(color);
    // The step back by the threshold is written as a step forward by the rest of the range: a
    // threshold of 30 adds 329.
    int32_t warmer = OrbMath::wrapValue(hue, 359 - threshold, 359);
    int32_t colder = OrbMath::wrapValue(hue, threshold, 359);
    return {color, HSVtoARGB(warmer, 1.0, 1.0), HSVtoARGB(colder, 1.0, 1.0), hue, warmer, colder};
}

OrbColorUtil::HarmonyRecord OrbColorUtil::getSplitComplementHarmony(int32_t color, int32_t threshold) {
    HSVRecord hsv = RGBtoHSV(color);
    int32_t hue = floatToInt(hsv.hue);
    // The two hues lie the threshold to either side of the opposite one: 30 gives shifts of 150
    // and 210. The source's saturation and value are carried over here.
    int32_t warmer = OrbMath::wrapValue(hue, 180 - threshold, 359);
    int32_t colder = OrbMath::wrapValue(hue, 180 + threshold, 359);
    return {
        color, HSVtoARGB(warmer, hsv.saturation, hsv.value), HSVtoARGB(colder, hsv.saturation, hsv.value), hue, warmer,
        colder};
}

OrbColorUtil::TriadicRecord OrbColorUtil::getTriadicHarmony(int32_t color) {
    int32_t first = OrbMath::wrapValue(truncatedHue(color), 120, 359);
    int32_t second = OrbMath::wrapValue(first, 120, 359);
    return {color, HSVtoARGB(first, 1.0, 1.0), HSVtoARGB(second, 1.0, 1.0)};
}

std::string OrbColorUtil::getColorInfo(int32_t color) {
    ChannelRecord argb = getARGB(color);
    HSVRecord hsv = RGBtoHSV(color);
    auto text = [](const core::Value& v) { return v.toString(); };
    return ARGBtoHexString(color) + "\n" + "Alpha: " + text(argb.alpha) + " Red: " + text(argb.red) +
           " Green: " + text(argb.green) + " Blue: " + text(argb.blue) + "\n" + "Hue: " + text(hsv.hue) +
           " Saturation: " + text(hsv.saturation) + " Lightnes: " + text(hsv.lightness);
}

std::string OrbColorUtil::ARGBtoHexString(int32_t color) {
    std::string text = "0x";
    // Each channel adds two digits, zeros included, so the text has eight digits after the prefix.
    for (int32_t channel : {getAlpha(color), getRed(color), getGreen(color), getBlue(color)})
        text += colorToHexString(channel);
    return text;
}

std::string OrbColorUtil::ARGBtoWebString(int32_t color) {
    std::string text = "#";
    for (int32_t channel : {getRed(color), getGreen(color), getBlue(color)}) text += colorToHexString(channel);
    return text;
}

std::string OrbColorUtil::colorToHexString(int32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    int32_t low = value % 16;
    // 200 splits into low 8 and high 12, giving "C8". The value must be 0 to 255, since a position
    // outside the digit table adds no character.
    int32_t high = floatToInt((static_cast<double>(value) - low) * 0.0625);
    std::string text;
    for (int32_t position : {high, low})
        if (position >= 0 && position < 16) text += digits[position];
    return text;
}

int32_t OrbColorUtil::HSVtoARGB(double hue, double saturation, double value, std::optional<int32_t> alpha) {
    int32_t alphaBits = alpha ? shiftLeft(*alpha, 24) : kOpaque;
    // Greys are handled before the hue is looked at, so here any hue is accepted.
    if (saturation == 0) {
        int32_t grey = fromUnit(value);
        return pack(alphaBits, grey, grey, grey);
    }
    double h = hue / 60;
    int32_t i = floatToInt(h);
    // A hue of 360 falls in sector 6 and gives 0, which drops the requested alpha too; callers
    // have to wrap the hue first.
    if (i < 0 || i > 5) return 0;
    Rgb rgb = sector(i, h - i, saturation, value);
    return pack(alphaBits, fromUnit(rgb.red), fromUnit(rgb.green), fromUnit(rgb.blue));
}

OrbColorUtil::HSVRecord OrbColorUtil::RGBtoHSV(int32_t color) {
    ChannelRecord argb = getARGB(color);
    double r = argb.red / 255.0;
    double g = argb.green / 255.0;
    double b = argb.blue / 255.0;
    double min = std::min({r, g, b});
    double max = std::max({r, g, b});
    double delta = max - min;
    double lightness = 0.5 * (min + max);
    double hue = 0;
    double saturation = 0;
    // Greys keep hue 0 and saturation 0; dividing by delta would fail for them.
    if (delta != 0) {
        // The divisor depends on the lightness so that saturation stays within 1: (1, 0.5, 0.5)
        // has lightness 0.75 and gives 0.5 / 0.5 = 1.
        saturation = lightness < 0.5 ? delta / (min + max) : delta / (2 - max - min);
        double half = 0.5 * delta;
        // Each term measures how far a channel lies below the maximum, and the hue is a difference
        // of two terms plus the base of the largest channel. For pure green dR and dB are equal
        // and cancel out, leaving 1/3, or 120 degrees.
        double dR = ((max - r) / 6 + half) / delta;
        double dG = ((max - g) / 6 + half) / delta;
        double dB = ((max - b) / 6 + half) / delta;
        if (r == max) {
            hue = dB - dG;
        } else if (g == max) {
            hue = dR + 0.3333333333333333 - dB;
        } else if (b == max) {
            hue = dG + 0.6666666666666666 - dR;
        }
        // Brings the hue back into one turn: (1, 0, 0.5) gives -1/12, which becomes 11/12, or 330
        // degrees.
        if (hue < 0) hue += 1;
        if (hue > 1) hue -= 1;
    }
    return {static_cast<double>(core::roundToInt(hue * 360)), saturation, lightness, lightness};
}

int32_t OrbColorUtil::interpolateColor(int32_t color1, int32_t color2, int32_t steps, int32_t currentStep,
                                       std::optional<int32_t> alpha) {
    auto channel = [&](int32_t from, int32_t to) {
        // Step 0 gives color1 and step `steps` gives color2. Steps outside that range can push a
        // channel past 0 to 255, which pack does not mask.
        return between(from, core::wrapMul(core::wrapSub(to, from), currentStep), steps, to);
    };
    // Alpha is not interpolated: it is the given one or opaque, whatever the two colours hold.
    int32_t alphaBits = alpha ? shiftLeft(*alpha, 24) : kOpaque;
    return pack(alphaBits, channel(getRed(color1), getRed(color2)), channel(getGreen(color1), getGreen(color2)),
                channel(getBlue(color1), getBlue(color2)));
}

int32_t OrbColorUtil::interpolateColorWithRGB(int32_t color, int32_t red2, int32_t green2, int32_t blue2, int32_t steps,
                                              int32_t currentStep) {
    auto channel = [&](int32_t from, int32_t to) {
        // The product is formed in double, so it does not wrap at 32 bits as the integer one in
        // interpolateColor does.
        return between(from, (static_cast<double>(to) - from) * currentStep, steps, to);
    };
    // The alpha bits are 0, even when the source colour is opaque.
    return pack(0, channel(getRed(color), red2), channel(getGreen(color), green2), channel(getBlue(color), blue2));
}

int32_t OrbColorUtil::interpolateRGB(int32_t red1, int32_t green1, int32_t blue1, int32_t red2, int32_t green2,
                                     int32_t blue2, int32_t steps, int32_t currentStep) {
    auto channel = [&](int32_t from, int32_t to) {
        return between(from, core::wrapMul(core::wrapSub(to, from), currentStep), steps, to);
    };
    return pack(0, channel(red1, red2), channel(green1, green2), channel(blue1, blue2));
}

int32_t OrbColorUtil::darken(int32_t color, double factor) {
    // Factor 0 keeps the channel and 1 makes it black; 200 at 0.25 gives 150. For factors outside
    // 0 to 1 the mask keeps the result out of the neighbouring channels, but it wraps.
    auto channel = [&](int32_t c) { return floatToInt(c * (1 - factor)) & 0xFF; };
    return pack(shiftLeft(getAlpha(color), 24), channel(getRed(color)), channel(getGreen(color)),
                channel(getBlue(color)));
}

int32_t OrbColorUtil::brighten(int32_t color, double factor) {
    // Adds a share of the distance to 255, so factor 1 gives white: 100 at 0.5 gains 77 and
    // becomes 177. Alpha stays as it was.
    auto channel = [&](int32_t c) { return (c + floatToInt((255 - c) * factor)) & 0xFF; };
    return pack(shiftLeft(getAlpha(color), 24), channel(getRed(color)), channel(getGreen(color)),
                channel(getBlue(color)));
}

}  // namespace orb::util
