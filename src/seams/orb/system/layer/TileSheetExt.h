#pragma once
// Stand-in for the engine's tile sheet (see src/seams/README.md): the draw
// call counter the game loop clears and the tile registration the white
// pixel uses.

#include <cstdint>
#include <vector>

#include "platform/display/Tilesheet.h"

namespace orb::system::layer {

class TileSheetExt : public platform::display::Tilesheet {
public:
    explicit TileSheetExt(core::Ref<platform::display::BitmapData> image) : Tilesheet(std::move(image)) {}

    // Batched tile draws of the current frame.
    static inline int32_t _DRAWCALLS = 0;

    // A repeated rectangle and centre answer the tile registered first.
    int32_t addTileRectID(const platform::geom::Rectangle& rect, const platform::geom::Point& centre) {
        for (size_t i = 0; i < _known.size(); ++i)
            if (_known[i].rect.equals(rect) && _known[i].centre.equals(centre)) return static_cast<int32_t>(i);
        _known.push_back({rect, centre});
        return addTileRect(rect, &centre);
    }

private:
    struct Known {
        platform::geom::Rectangle rect;
        platform::geom::Point centre;
    };
    std::vector<Known> _known;
};

}  // namespace orb::system::layer
