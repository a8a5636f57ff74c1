#include "orb/system/EmbeddedBitmapData.h"

#include <algorithm>
#include <string>

#include "core/Trace.h"
#include "platform/system/EmbeddedResources.h"

namespace orb::system {

EmbeddedBitmapData::EmbeddedBitmapData(const char* resourceName, const char* className, int32_t width, int32_t height,
                                       bool transparent, uint32_t fillRGBA)
    // Picture classes are made with 0 x 0 and take the picture's size, so an
    // empty side stands for one pixel until then (a bitmap of no pixels
    // would be reported as a mistake).
    : BitmapData(std::max(width, 1), std::max(height, 1), transparent, fillRGBA) {
    const auto bytes = platform::system::EmbeddedResources::get(resourceName);
    if (bytes.empty()) {
        core::trace(std::string(className) + ": the program has no resource " + resourceName);
        return;
    }
    loadFromBytes(bytes);
}

CORE_DEFINE_CLASS(EmbeddedBitmapData, "orb.system.EmbeddedBitmapData", platform::display::BitmapData)

}  // namespace orb::system
