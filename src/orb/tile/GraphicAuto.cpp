/*
 * Decodes embedded pictures by resource name and builds the auto-tile bitmap as a copy of its
 * sheet. The constructor ignores the size asked for and takes the decoded sheet's. GraphicAutoAlt
 * draws on the same store through decodedSheet.
 */
#include "orb/tile/GraphicAuto.h"

#include <map>
#include <string>

#include "core/Trace.h"
#include "platform/display/PngCodec.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::tile {

const platform::display::BitmapData& GraphicAuto::decodedSheet(const char* name) {
    static std::map<std::string, core::Ref<platform::display::BitmapData>> decodedSheets;
    // This is a reference into the static map, so the assignments below fill the store itself. A
    // clear replacement is stored too, which keeps the trace to one line per name.
    core::Ref<platform::display::BitmapData>& sheet = decodedSheets[name];
    if (sheet) return *sheet;
    sheet = platform::display::PngCodec::decode(platform::system::EmbeddedResources::get(name));
    if (!sheet || sheet->get_width() <= 0 || sheet->get_height() <= 0) {
        core::trace(std::string("GraphicAuto: the embedded picture ") + name +
                    " is missing or unreadable; using a clear sheet");
        sheet = core::make<platform::display::BitmapData>(128, 8, true, 0x00000000);
    }
    return *sheet;
}

GraphicAuto::GraphicAuto(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : BitmapData(decodedSheet(resourceName).get_width(), decodedSheet(resourceName).get_height(), transparent,
                 fillRGBA) {
    const platform::display::BitmapData& sheet = decodedSheet(resourceName);
    copyPixels(sheet, sheet.get_rect(), platform::geom::Point(0, 0));
}

CORE_DEFINE_CLASS(GraphicAuto, "orb.tile.GraphicAuto", platform::display::BitmapData)

}  // namespace orb::tile
