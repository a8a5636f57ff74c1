/*
 * Walks the default camera list, either to mark the backdrop at this point of the drawing or to
 * request the backdrop picture ahead of time.
 */
#include "orb/OrbBackdropMark.h"

#include "orb/OrbCamera.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

namespace orb {

void OrbBackdropMark::draw() {
    const core::Ref<OrbCameraList> cameras = OrbCamera::defaultCameras;
    if (!cameras) return;
    for (const core::Ref<OrbCamera>& camera : cameras->items)
        if (camera && camera->exists && camera->visible) camera->markBackdrop();
}

// Unlike draw, this does not test exists or visible, so a camera that is hidden now is prepared
// too.
void OrbBackdropMark::prepare() {
    const core::Ref<OrbCameraList> cameras = OrbCamera::defaultCameras;
    if (!cameras) return;
    for (const core::Ref<OrbCamera>& camera : cameras->items)
        if (camera && camera->canvas) camera->canvas->get_graphics().backdropPicture();
}

CORE_DEFINE_CLASS(OrbBackdropMark, "orb.OrbBackdropMark", OrbBasic)

}  // namespace orb
