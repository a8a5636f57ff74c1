#include "orb/tile/GraphicAuto.h"

#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::tile {

GraphicAuto::GraphicAuto(int32_t width, int32_t height, bool transparent, uint32_t fillRGBA)
    : BitmapData(width, height, transparent, fillRGBA) {
    const auto bytes = platform::system::EmbeddedResources::get(resourceName);
    if (bytes.empty()) {
        core::trace(std::string("GraphicAuto: the program has no resource ") + resourceName);
        return;
    }
    loadFromBytes(bytes);
}

CORE_DEFINE_CLASS(GraphicAuto, "orb.tile.GraphicAuto", platform::display::BitmapData)

}  // namespace orb::tile
