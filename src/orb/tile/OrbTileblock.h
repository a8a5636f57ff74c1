#pragma once
// A solid rectangular block: an inactive, immovable, non-moving sprite with a
// transparent picture of its own of the block's size, which loadTiles can
// fill with tiles picked at random. The camera walls are made of them.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace orb::tile {

class OrbTileblock : public OrbSprite {
    CORE_CLASS(OrbTileblock)
public:
    explicit OrbTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

    // Grows the block to whole tiles and fills each cell with a random tile
    // of the graphic, leaving about empties / (frames + empties) of the cells
    // clear. One draw of the global random float per cell decides it. A null
    // graphic changes nothing.
    virtual OrbTileblock* loadTiles(const Graphic& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                    int32_t empties = 0);
};

}  // namespace orb::tile
