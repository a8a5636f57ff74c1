/*
 * Creates a vector shape for physics debug drawing and registers the function that makes such
 * surfaces.
 */
#include "orb/addons/rigid/OrbRigidDebugSurface.h"

#include "platform/geom/Rectangle.h"

namespace orb::addons::rigid {

namespace {
core::Ref<::rigid::util::DebugSurface> makeOrbRigidDebugSurface(int32_t width, int32_t height) {
    return core::make<OrbRigidDebugSurface>(width, height);
}
}  // namespace

OrbRigidDebugSurface::OrbRigidDebugSurface(int32_t width, int32_t height)
    : shape(core::make<platform::display::Shape>()) {
    // The rectangle starts at (0, 0), so whatever is drawn at negative coordinates is cut off as
    // well.
    if (width > 0 || height > 0) shape->set_scrollRect(platform::geom::Rectangle(0, 0, width, height));
}

// Has to run before a drawer asks for its surface, since it only registers the maker and creates
// nothing itself.
void OrbRigidDebugSurface::install() noexcept { ::rigid::util::DebugSurface::install(&makeOrbRigidDebugSurface); }

}  // namespace orb::addons::rigid

CORE_DEFINE_CLASS(orb::addons::rigid::OrbRigidDebugSurface, "orb.addons.rigid.OrbRigidDebugSurface",
                  ::rigid::util::DebugSurface)
