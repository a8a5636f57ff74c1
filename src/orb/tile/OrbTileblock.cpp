/*
 * Builds a solid block with a clear picture and covers it with random tiles. The block starts
 * inactive; loadTiles makes a temporary sprite of the tile graphic, grows the block to whole
 * tiles, then stamps one random frame of that sprite into each cell that is not left clear. The
 * temporary sprite is destroyed on each path out once it exists.
 */
#include "orb/tile/OrbTileblock.h"

#include <cmath>

#include "core/Number.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/OrbSpriteUtil.h"

namespace orb::tile {

OrbTileblock::OrbTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : OrbSprite(Deferred{}) {
    construct(x, y, 0, 0);
    makeGraphic(width, height, 0x00000000, true);
    active = false;
    set_immovable(true);
    set_moves(false);
}

OrbTileblock* OrbTileblock::loadTiles(const Graphic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                      int32_t empties) {
    if (tileGraphic.kind() == Graphic::Kind::None) return this;
    auto brush = core::make<OrbSprite>();
    brush->loadGraphic(tileGraphic, true, tileWidth, tileHeight);
    const int32_t tw = core::floatToInt(brush->width);
    const int32_t th = core::floatToInt(brush->height);
    // The sizes are divisors below, so a zero one has to leave here, with the block unchanged.
    if (tw <= 0 || th <= 0 || !brush->animation) {
        brush->destroy();
        return this;
    }
    const double total = static_cast<double>(brush->frames) + empties;

    // The block grows to whole tiles; a picture of another size is made anew.
    bool resized = false;
    // A width of 20 with tiles of 8 leaves a remainder of 4 and becomes (2 + 1) * 8 = 24; a width
    // of 24 stays.
    if (std::fmod(width, tw) != 0) {
        set_width((std::trunc(width / tw) + 1) * tw);
        resized = true;
    }
    if (std::fmod(height, th) != 0) {
        set_height((std::trunc(height / th) + 1) * th);
        resized = true;
    }
    if (resized) {
        makeGraphic(core::floatToInt(width), core::floatToInt(height), 0, true);
    } else {
        util::OrbSpriteUtil::fill(this, 0);
    }

    const int32_t columns = core::floatToInt(width / tw);
    const int32_t rows = core::floatToInt(height / th);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            // One draw per cell decides whether it stays empty.
            if (util::OrbRandom::float_() * total <= empties) continue;
            brush->animation->randomFrame();
            brush->calcFrame(true);
            stamp(*brush, column * tw, row * th);
        }
    }
    brush->destroy();
    dirty = true;
    return this;
}

CORE_DEFINE_CLASS(OrbTileblock, "orb.tile.OrbTileblock", OrbSprite)

}  // namespace orb::tile
