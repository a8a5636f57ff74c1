#pragma once
// A solid rectangular block: an inactive, immovable, non-moving sprite with a
// transparent picture of its own of the block's size. The camera walls are
// made of them.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace orb::tile {

class OrbTileblock : public OrbSprite {
    CORE_CLASS(OrbTileblock)
public:
    explicit OrbTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);
};

}  // namespace orb::tile
