#pragma once
// One registered tile of a TileSheetExt: the rectangle and centre it was
// registered with, and the id the sheet handed out for them.

#include <cstdint>
#include <optional>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace orb::system::layer::_TileSheetExt {

class RectPointTileID : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(RectPointTileID)
public:
    RectPointTileID(int32_t id, const platform::geom::Rectangle& rect,
                    const std::optional<platform::geom::Point>& point);

    // In pixels of the picture; empty once destroyed.
    std::optional<platform::geom::Rectangle> rect;
    // In pixels from the rectangle's top-left corner; empty for a tile
    // registered without a centre.
    std::optional<platform::geom::Point> point;
    int32_t id = 0;

    // The id stays: a sheet rebuilt from this one may still answer it.
    void destroy() override;
};

}  // namespace orb::system::layer::_TileSheetExt
