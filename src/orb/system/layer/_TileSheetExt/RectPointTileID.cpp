/*
 * Keeps the rectangle and centre behind one tile id so that the tile can be registered again on
 * another sheet.
 */
#include "orb/system/layer/_TileSheetExt/RectPointTileID.h"

namespace orb::system::layer::_TileSheetExt {

RectPointTileID::RectPointTileID(int32_t id, const platform::geom::Rectangle& rect,
                                 const std::optional<platform::geom::Point>& point)
    : rect(rect), point(point), id(id) {}

// TileSheetExt::rebuildFromOld tests rect, so a record ended here is replayed as an empty tile.
void RectPointTileID::destroy() {
    rect.reset();
    point.reset();
}

CORE_DEFINE_CLASS(RectPointTileID, "orb.system.layer._TileSheetExt.RectPointTileID", core::Object,
                  [](core::ClassInfo& c) {
                      c.field("id", &RectPointTileID::id);
                      c.function("destroy", &RectPointTileID::destroy);
                  })

}  // namespace orb::system::layer::_TileSheetExt
