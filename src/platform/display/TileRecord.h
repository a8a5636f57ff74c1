#pragma once
// The layout of one drawTiles record and the transform it gives its tile,
// shared by the tile sheet (validation), the graphics (bounds) and the
// renderer (drawing).

#include <cstdint>

#include "platform/display/Tilesheet.h"
#include "platform/geom/Matrix.h"

namespace platform::display::tiles {

// Offsets of the optional values within a record (-1 when absent).
struct Layout {
    int32_t length = 3;
    int32_t scale = -1, rotation = -1, matrix = -1, rgb = -1, alpha = -1;
};

Layout layoutFor(int32_t flags) noexcept;

// Tile picture pixels (in the sheet's bitmap) to the graphics' local space:
// the tile's centre goes to the origin, then the record's scale, rotation and
// 2x2 matrix act in that order, then the centre moves to the record's (x, y).
geom::Matrix recordMatrix(const Tilesheet::Tile& tile, const double* record, const Layout& layout) noexcept;

}  // namespace platform::display::tiles
