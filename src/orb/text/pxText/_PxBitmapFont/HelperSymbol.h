#pragma once
// One glyph as a bitmap-font description gives it: its rectangle in the
// picture, its offsets and advance, and its character code.

#include <cstdint>

#include "core/ClassInfo.h"

namespace orb::text::pxText::_PxBitmapFont {

class HelperSymbol : public core::Object {
    CORE_CLASS(HelperSymbol)
public:
    HelperSymbol() = default;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    int32_t charCode = 0;
};

}  // namespace orb::text::pxText::_PxBitmapFont
