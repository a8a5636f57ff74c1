#include "orb/tile/OrbTileblock.h"

namespace orb::tile {

OrbTileblock::OrbTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : OrbSprite(Deferred{}) {
    construct(x, y, 0, 0);
    makeGraphic(width, height, 0x00000000, true);
    active = false;
    set_immovable(true);
    set_moves(false);
}

CORE_DEFINE_CLASS(OrbTileblock, "orb.tile.OrbTileblock", OrbSprite)

}  // namespace orb::tile
