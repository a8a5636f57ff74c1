#include "orb/tile/GraphicAutoAlt.h"

#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::tile {

GraphicAutoAlt::GraphicAutoAlt(int32_t width, int32_t height, bool transparent, uint32_t fillRGBA)
    : BitmapData(width, height, transparent, fillRGBA) {
    const auto bytes = platform::system::EmbeddedResources::get(resourceName);
    if (bytes.empty()) {
        core::trace(std::string("GraphicAutoAlt: the program has no resource ") + resourceName);
        return;
    }
    loadFromBytes(bytes);
}

CORE_DEFINE_CLASS(GraphicAutoAlt, "orb.tile.GraphicAutoAlt", platform::display::BitmapData)

}  // namespace orb::tile
