// Drawing a display object into a bitmap goes through the renderer. This lives
// apart from the pixel operations so that a program that never draws display
// objects into bitmaps does not pull the renderer in.

#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"

namespace platform::display {

void BitmapData::draw(const DisplayObject& source, const geom::Matrix* matrix,
                      const geom::ColorTransform* colorTransform, BlendMode blendMode, const geom::Rectangle* clipRect,
                      bool smoothing) {
    if (!data()) return;
    Renderer::renderObject(*this, source, matrix ? *matrix : geom::Matrix(), colorTransform, blendMode, clipRect,
                           smoothing);
}

}  // namespace platform::display
