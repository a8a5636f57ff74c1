/*
 * Works out where each optional value sits in a drawTiles record, then reads a record through
 * those offsets to build the matrix that places its tile.
 */
#include "platform/display/TileRecord.h"

#include <cmath>

namespace platform::display::tiles {

Layout layoutFor(int32_t flags) noexcept {
    Layout l;
    // The order of these tests sets the order of the values, not the bit values: scale with alpha
    // gives scale 3, alpha 4, length 5.
    if (flags & Tilesheet::TILE_SCALE) l.scale = l.length++;
    if (flags & Tilesheet::TILE_ROTATION) l.rotation = l.length++;
    if (flags & Tilesheet::TILE_TRANS_2x2) {
        l.matrix = l.length;
        l.length += 4;
    }
    if (flags & Tilesheet::TILE_RGB) {
        l.rgb = l.length;
        l.length += 3;
    }
    if (flags & Tilesheet::TILE_ALPHA) l.alpha = l.length++;
    return l;
}

geom::Matrix recordMatrix(const Tilesheet::Tile& tile, const double* record, const Layout& layout) noexcept {
    geom::Matrix k;
    if (layout.scale >= 0) {
        const double s = record[layout.scale];
        k = geom::Matrix(s, 0, 0, s, 0, 0);
    }
    if (layout.rotation >= 0) k.rotate(record[layout.rotation]);
    if (layout.matrix >= 0) {
        const double* m = record + layout.matrix;
        k.concat(geom::Matrix(m[0], m[1], m[2], m[3], 0, 0));
    }
    const double px = tile.rect.x + tile.centre.x * tile.rect.width;
    const double py = tile.rect.y + tile.centre.y * tile.rect.height;
    // The offset cancels where the linear part sends the centre: px 20 at scale 2 with x 100 gives
    // 100 - 40 = 60.
    return {k.a, k.b, k.c, k.d, record[0] - (px * k.a + py * k.c), record[1] - (px * k.b + py * k.d)};
}

}  // namespace platform::display::tiles
