/*
 * Sets up a tile as an immovable, non-moving object of one cell's size at the origin, and on
 * destroy drops its callback and map pointer before the base cleans up.
 */
#include "orb/tile/OrbTile.h"

namespace orb::tile {

OrbTile::OrbTile(OrbTilemap* tilemap, int32_t index, double width, double height, bool visible, int32_t allowCollisions)
    : OrbObject(Deferred{}) {
    construct(0, 0, width, height);
    set_immovable(true);
    set_moves(false);
    this->tilemap = tilemap;
    this->index = index;
    this->visible = visible;
    this->allowCollisions = allowCollisions;
}

void OrbTile::destroy() {
    callbackFunction = nullptr;
    tilemap = nullptr;
    OrbObject::destroy();
}

CORE_DEFINE_CLASS(OrbTile, "orb.tile.OrbTile", OrbObject)

}  // namespace orb::tile
