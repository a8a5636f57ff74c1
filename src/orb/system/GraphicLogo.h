#pragma once
// The engine's logo as a 100 x 100 picture with an alpha channel, embedded in
// the program (made by tools/MakeEngineAssets from OrbAssets::drawLogo). A
// picture class: the graphics cache makes an instance with no arguments.

#include <cstdint>

#include "orb/system/EmbeddedBitmapData.h"

namespace orb::system {

class GraphicLogo : public EmbeddedBitmapData {
    CORE_CLASS(GraphicLogo)
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_orb_system_GraphicLogo";

    // A bitmap of the given size, then replaced by the embedded picture (which
    // brings its own size); without the resource it keeps the given size and
    // fill, and the trace line says why.
    explicit GraphicLogo(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF)
        : EmbeddedBitmapData(resourceName, "GraphicLogo", width, height, transparent, fillRGBA) {}
};

}  // namespace orb::system
