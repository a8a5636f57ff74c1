#pragma once
// Operations on 0xAARRGGBB colours: building them from channels or from hue,
// saturation and brightness, reading channels, HSV conversions, harmonies,
// interpolation, darkening and brightening, random colours and text forms.
//
// Where a formula says "no masking", an out-of-range channel spills into its
// neighbours, as 32-bit shifts and ORs do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orb::util {

class OrbColorUtil {
public:
    struct ChannelRecord {
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        // 0 to 1, rounded to 4 decimals.
        double alpha = 0;
    };
    struct BrightnessRecord {
        int32_t hue = 0;
        double brightness = 0;
        double saturation = 0;
        double alpha = 0;
    };
    struct HSVRecord {
        // A whole number of degrees.
        double hue = 0;
        double saturation = 0;
        double lightness = 0;
        // Always equal to lightness.
        double value = 0;
    };
    struct HarmonyRecord {
        int32_t color1 = 0;
        int32_t color2 = 0;
        int32_t color3 = 0;
        int32_t hue1 = 0;
        int32_t hue2 = 0;
        int32_t hue3 = 0;
    };
    struct TriadicRecord {
        int32_t color1 = 0;
        int32_t color2 = 0;
        int32_t color3 = 0;
    };

    // An alpha above 1 is a 0-255 value, otherwise a fraction (1 is opaque).
    static int32_t makeFromARGB(double alpha, int32_t red, int32_t green, int32_t blue);
    static int32_t makeFromARGB(int32_t red, int32_t green, int32_t blue) {
        return makeFromARGB(1.0, red, green, blue);
    }
    // A hue of exactly 360 is red; hues of -60 or less, or above 360, black.
    static int32_t makeFromHSBA(double hue, double saturation, double brightness, double alpha = 1.0);
    static ChannelRecord getARGB(int32_t color);
    static BrightnessRecord getHSBA(int32_t color);
    static int32_t getAlpha(int32_t color);
    static double getAlphaFloat(int32_t color);
    static int32_t getRed(int32_t color);
    static int32_t getGreen(int32_t color);
    static int32_t getBlue(int32_t color);
    static int32_t getRandomColor(int32_t min = 0, int32_t max = 255, int32_t alpha = 255);
    // No masking.
    static int32_t getColor32(int32_t alpha, int32_t red, int32_t green, int32_t blue);
    static int32_t getColor24(int32_t red, int32_t green, int32_t blue);
    // HSVtoARGB of the hues 0 to 359.
    static std::vector<int32_t> getHSVColorWheel(int32_t alpha = 255);
    // Hue arithmetic of the harmonies is modulo 359.
    static int32_t getComplementHarmony(int32_t color);
    static HarmonyRecord getAnalogousHarmony(int32_t color, int32_t threshold = 30);
    static HarmonyRecord getSplitComplementHarmony(int32_t color, int32_t threshold = 30);
    static TriadicRecord getTriadicHarmony(int32_t color);
    // Three lines: the hex text, the channels, the hue, saturation and lightness.
    static std::string getColorInfo(int32_t color);
    static std::string ARGBtoHexString(int32_t color);
    static std::string ARGBtoWebString(int32_t color);
    // Two upper-case hex digits for 0 to 255; a digit position outside 0 to 15
    // writes nothing.
    static std::string colorToHexString(int32_t value);
    // Opaque when alpha is absent; a hue outside 0 to 359.99... gives 0.
    static int32_t HSVtoARGB(double hue, double saturation, double value, std::optional<int32_t> alpha = std::nullopt);
    static HSVRecord RGBtoHSV(int32_t color);
    static int32_t ARGBtoRGB(int32_t color) { return color & 0xFFFFFF; }
    // From colour1 (step 0) to colour2 (step `steps`); steps of 0 give
    // colour2. Opaque when alpha is absent.
    static int32_t interpolateColor(int32_t color1, int32_t color2, int32_t steps, int32_t currentStep,
                                    std::optional<int32_t> alpha = std::nullopt);
    static int32_t interpolateColorWithRGB(int32_t color, int32_t red2, int32_t green2, int32_t blue2, int32_t steps,
                                           int32_t currentStep);
    static int32_t interpolateRGB(int32_t red1, int32_t green1, int32_t blue1, int32_t red2, int32_t green2,
                                  int32_t blue2, int32_t steps, int32_t currentStep);
    static int32_t darken(int32_t color, double factor = 0.2);
    static int32_t brighten(int32_t color, double factor = 0.2);
};

}  // namespace orb::util
