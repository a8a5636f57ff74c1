#pragma once
// The base of the engine's picture classes: a bitmap of the given size whose
// pixels are then replaced by a PNG picture embedded in the program (which
// brings its own size). Without the resource, or with one that does not
// decode, it keeps the given size (at least 1 x 1) and fill, and a trace
// line says why.

#include <cstdint>

#include "core/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace orb::system {

class EmbeddedBitmapData : public platform::display::BitmapData {
    CORE_CLASS(EmbeddedBitmapData)
protected:
    EmbeddedBitmapData(const char* resourceName, const char* className, int32_t width, int32_t height, bool transparent,
                       uint32_t fillRGBA);
};

}  // namespace orb::system
