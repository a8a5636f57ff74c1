/*
 * Builds the alternate auto-tile bitmap by copying a sheet that GraphicAuto::decodedSheet decodes
 * once and keeps. The width and height arguments are ignored; each instance gets its own pixels.
 */
#include "orb/tile/GraphicAutoAlt.h"

#include "orb/tile/GraphicAuto.h"

namespace orb::tile {

GraphicAutoAlt::GraphicAutoAlt(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : BitmapData(GraphicAuto::decodedSheet(resourceName).get_width(),
                 GraphicAuto::decodedSheet(resourceName).get_height(), transparent, fillRGBA) {
    const platform::display::BitmapData& sheet = GraphicAuto::decodedSheet(resourceName);
    copyPixels(sheet, sheet.get_rect(), platform::geom::Point(0, 0));
}

CORE_DEFINE_CLASS(GraphicAutoAlt, "orb.tile.GraphicAutoAlt", platform::display::BitmapData)

}  // namespace orb::tile
