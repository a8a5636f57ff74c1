#include "orb/OrbBackdropMark.h"

#include "orb/OrbCamera.h"

namespace orb {

void OrbBackdropMark::draw() {
    const core::Ref<OrbCameraList> cameras = OrbCamera::defaultCameras;
    if (!cameras) return;
    for (const core::Ref<OrbCamera>& camera : cameras->items)
        if (camera && camera->exists && camera->visible) camera->markBackdrop();
}

CORE_DEFINE_CLASS(OrbBackdropMark, "orb.OrbBackdropMark", OrbBasic)

}  // namespace orb
