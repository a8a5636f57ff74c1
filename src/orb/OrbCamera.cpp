#include "orb/OrbCamera.h"

namespace orb {

core::Ref<OrbCameraList> OrbCamera::defaultCameras = core::make<OrbCameraList>();

OrbCamera::OrbCamera(int32_t x, int32_t y, int32_t width, int32_t height, double)
    : x(x), y(y), scroll(util::OrbPoint::get()), width(width), height(height) {}

CORE_DEFINE_CLASS(OrbCamera, "orb.OrbCamera", OrbBasic, [](core::ClassInfo& c) {
    c.field("x", &OrbCamera::x);
    c.field("y", &OrbCamera::y);
    c.field("scroll", &OrbCamera::scroll);
    c.field("width", &OrbCamera::width);
    c.field("height", &OrbCamera::height);
})

CORE_DEFINE_CLASS(OrbCameraList, "orb.OrbCameraList", core::Object)

}  // namespace orb
