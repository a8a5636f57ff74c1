#pragma once
// One glyph of a bitmap font: its offsets from the pen, its advance, and its
// tile in the font picture's tile sheet.

#include <cstdint>

#include "core/ClassInfo.h"

namespace orb::text::pxText {

class PxFontSymbol : public core::Object {
    CORE_CLASS(PxFontSymbol)
public:
    PxFontSymbol() = default;

    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    int32_t tileID = 0;
};

}  // namespace orb::text::pxText
