#pragma once
// The picture of the close button of a debugger window (8 x 8), embedded in
// the program (made by tools/MakeEngineAssets). A picture class: whatever size
// it is made with, it ends with the picture's own.

#include <cstdint>

#include "orb/system/EmbeddedBitmapData.h"

namespace orb::system::debug::_Window {

class GraphicCloseButton : public EmbeddedBitmapData {
    CORE_CLASS(GraphicCloseButton)
public:
    static constexpr const char* resourceName = "__ASSET__:bitmap_orb_system_debug__Window_GraphicCloseButton";

    explicit GraphicCloseButton(int32_t width = 0, int32_t height = 0, bool transparent = true,
                                uint32_t fillRGBA = 0xFFFFFFFF)
        : EmbeddedBitmapData(resourceName, "GraphicCloseButton", width, height, transparent, fillRGBA) {}
};

}  // namespace orb::system::debug::_Window
