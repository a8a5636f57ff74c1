#include "orb/system/GraphicLogo.h"

#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::system {

GraphicLogo::GraphicLogo(int32_t width, int32_t height, bool transparent, uint32_t fillRGBA)
    : BitmapData(width, height, transparent, fillRGBA) {
    const auto bytes = platform::system::EmbeddedResources::get(resourceName);
    if (bytes.empty()) {
        core::trace(std::string("GraphicLogo: the program has no resource ") + resourceName);
        return;
    }
    loadFromBytes(bytes);
}

CORE_DEFINE_CLASS(GraphicLogo, "orb.system.GraphicLogo", platform::display::BitmapData)

}  // namespace orb::system
