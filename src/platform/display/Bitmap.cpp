/*
 * Measures the object by handing its picture's rectangle to space::subtreeBounds, and registers
 * smoothing as a property that can be read and set.
 */
#include "platform/display/Bitmap.h"

#include "platform/display/DisplaySpace.h"

namespace platform::display {

CORE_DEFINE_CLASS(Bitmap, "platform.display.Bitmap", DisplayObject,
                  [](core::ClassInfo& c) { c.accessor("smoothing", &Bitmap::get_smoothing, &Bitmap::set_smoothing); })

geom::Rectangle Bitmap::getBounds(const DisplayObject* targetCoordinateSpace) const {
    geom::Rectangle content;
    // Without a picture, or with a disposed one, content stays the default rectangle.
    if (_bitmapData && !_bitmapData->isDisposed()) content = _bitmapData->get_rect();
    return space::subtreeBounds(*this, targetCoordinateSpace, content);
}

}  // namespace platform::display
