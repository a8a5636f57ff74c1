#pragma once
// The alternate auto-tile sheet (its tiles 1, 2, 4 and 8 show inner corners)
// as a 128 x 8 picture of sixteen 8 x 8 tiles, embedded in the program (made by
// tools/MakeEngineAssets). Loaded as a tile map's graphic with the default
// tile size, auto-tile values 1 to 16 show its tiles 0 to 15. A picture
// class: the graphics cache makes an instance with no arguments.

#include <cstdint>

#include "core/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace orb::tile {

class GraphicAutoAlt : public platform::display::BitmapData {
    CORE_CLASS(GraphicAutoAlt)
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_orb_tile_GraphicAutoAlt";

    // The embedded picture, whatever size is asked for; without the resource
    // a clear sheet of the same size (and one trace line).
    explicit GraphicAutoAlt(int32_t width = 0, int32_t height = 0, bool transparent = true,
                            uint32_t fillRGBA = 0xFFFFFFFF);
};

}  // namespace orb::tile
