#pragma once
// Small bitmaps for the pixel tests, shared by the bitmap, rasteriser and
// codec tests.

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"

namespace platform::display::fixtures {

inline core::Ref<BitmapData> makeBitmap(int32_t w, int32_t h, uint32_t fill = 0, bool transparent = true) {
    return core::make<BitmapData>(w, h, transparent, fill);
}

// A bitmap whose every pixel differs: (x, y) holds 0xFF0000yx.
inline core::Ref<BitmapData> numbered(int32_t w, int32_t h, bool transparent = true) {
    auto b = makeBitmap(w, h, 0, transparent);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(y << 4 | x));
    return b;
}

// All pixels, row by row.
inline std::vector<uint32_t> allPixels(const BitmapData& b) { return b.getVector(b.get_rect()); }

inline int countChanged(const BitmapData& b, uint32_t background) {
    int n = 0;
    for (uint32_t p : allPixels(b)) n += p != background;
    return n;
}

}  // namespace platform::display::fixtures
