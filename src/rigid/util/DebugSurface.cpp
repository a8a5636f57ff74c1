/*
 * Holds one process-wide function pointer that makes drawing surfaces and routes each surface
 * request through it, so a maker must be installed before the first request.
 */
#include "rigid/util/DebugSurface.h"

#include "core/Error.h"

namespace rigid::util {

namespace {
DebugSurface::Maker debugSurfaceMaker = nullptr;
}  // namespace

void DebugSurface::install(Maker maker) noexcept { debugSurfaceMaker = maker; }

DebugSurface::Maker DebugSurface::installed() noexcept { return debugSurfaceMaker; }

core::Ref<DebugSurface> DebugSurface::make(int32_t width, int32_t height) {
    if (!debugSurfaceMaker)
        throw core::Error(
            "Error: A debug drawer needs a drawing surface: install a maker with rigid::util::DebugSurface::install "
            "(the engine installs one when it starts)");
    core::Ref<DebugSurface> surface = debugSurfaceMaker(width, height);
    // A maker may answer null; raising here means that callers of `make` can use the surface
    // without testing it.
    if (!surface) throw core::Error("Error: The installed debug surface maker made no surface");
    return surface;
}

}  // namespace rigid::util

CORE_DEFINE_CLASS(rigid::util::DebugSurface, "rigid.util.DebugSurface", core::Object)
