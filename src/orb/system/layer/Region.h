#pragma once
// A grid of equal frames inside a picture: the area (start, width, height),
// the frame size and the gaps between frames. Sprites, atlas regions, bitmap
// fonts and tile maps describe their frame grids with it; the tile-sheet data
// cuts frames from it.
//
// A value: whoever holds a region may change its fields at any time, and the
// counts follow at once because they are computed on every read.

#include <cstdint>

#include "core/ClassInfo.h"

namespace orb::system::layer {

class Region : public core::Object {
    CORE_CLASS(Region)
public:
    // The arguments come in another order than the fields.
    explicit Region(int32_t startX = 0, int32_t startY = 0, int32_t tileWidth = 0, int32_t tileHeight = 0,
                    int32_t spacingX = 0, int32_t spacingY = 0, int32_t width = 0, int32_t height = 0);

    int32_t startX = 0;
    int32_t startY = 0;
    int32_t width = 0;
    int32_t height = 0;
    // 0: one frame as wide (high) as the area.
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t spacingX = 0;
    int32_t spacingY = 0;

    virtual int32_t get_numTiles() const;
    // n frames of width w with gaps s exactly fill n w + (n - 1) s pixels.
    virtual int32_t get_numRows() const;
    virtual int32_t get_numCols() const;
    virtual core::Ref<Region> clone() const;
};

}  // namespace orb::system::layer
