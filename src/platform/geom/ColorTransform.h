#pragma once
// A colour transform value: each channel becomes channel * multiplier + offset,
// clamped to 0..255.

#include <cstdint>

namespace platform::geom {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    // The colour property: reading gives the offsets as 0xRRGGBB; setting it
    // makes the multipliers 0 and the offsets the colour's channels.
    int32_t get_color() const;
    int32_t set_color(int32_t rgb);

    // Combines `second` into this transform: the result applies `second`
    // first, then this one.
    void concat(const ColorTransform& second);
    // A 0xRRGGBB colour through the transform's red, green and blue parts,
    // each channel clamped to 0..255 (alpha is the caller's business).
    uint32_t transformRgb(uint32_t rgb) const;
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
};

}  // namespace platform::geom
