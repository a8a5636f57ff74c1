#pragma once
// Composes a display list into a 32-bit ARGB frame: transforms, alpha, colour
// transforms, blend modes, scroll-rectangle clipping, vector fills and tile
// batches. One Renderer is kept per window so its frame and scratch memory are
// reused from frame to frame.

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace platform::display {

class Renderer {
public:
    // Renders the stage into a frame of the window's size (the stage's
    // colour, then the display list through the scale mode's transform).
    const BitmapData& renderStage(Stage& stage);
    // Renders one object (and its children) into an existing bitmap through
    // `matrix`; BitmapData::draw of a display object comes here.
    static void renderObject(BitmapData& target, const DisplayObject& object, const geom::Matrix& matrix,
                             const geom::ColorTransform* colorTransform, BlendMode blend, const geom::Rectangle* clip,
                             bool smoothing);

    const core::Ref<BitmapData>& frame() const noexcept { return _frame; }

private:
    core::Ref<BitmapData> _frame;
};

}  // namespace platform::display
