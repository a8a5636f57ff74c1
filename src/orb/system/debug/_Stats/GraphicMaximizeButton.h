#pragma once
// The picture of a statistics panel's maximise button (10 x 10), embedded in
// the program (made by tools/MakeEngineAssets). A picture class: whatever size
// it is made with, it ends with the picture's own.

#include <cstdint>

#include "orb/system/EmbeddedBitmapData.h"

namespace orb::system::debug::_Stats {

class GraphicMaximizeButton : public EmbeddedBitmapData {
    CORE_CLASS(GraphicMaximizeButton)
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_orb_system_debug__Stats_GraphicMaximizeButton";

    explicit GraphicMaximizeButton(int32_t width = 0, int32_t height = 0, bool transparent = true,
                                   uint32_t fillRGBA = 0xFFFFFFFF)
        : EmbeddedBitmapData(resourceName, "GraphicMaximizeButton", width, height, transparent, fillRGBA) {}
};

}  // namespace orb::system::debug::_Stats
