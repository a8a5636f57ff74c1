/*
 * Holds a counted reference to the picture and a smoothing flag. getBounds reads the picture's
 * size at each call, so a picture swapped or reloaded later is measured as it then is.
 */
#pragma once
// A display object that shows a BitmapData at its origin.

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

class Bitmap : public DisplayObject {
    CORE_CLASS(Bitmap)
public:
    explicit Bitmap(core::Ref<BitmapData> bitmapData = nullptr, bool smoothing = false)
        : _bitmapData(std::move(bitmapData)), _smoothing(smoothing) {}

    const core::Ref<BitmapData>& get_bitmapData() const noexcept { return _bitmapData; }
    // Null is accepted; the old picture loses this object's reference but is not disposed.
    void set_bitmapData(core::Ref<BitmapData> b) { _bitmapData = std::move(b); }
    bool get_smoothing() const noexcept { return _smoothing; }
    void set_smoothing(bool s) { _smoothing = s; }
    geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const override;

private:
    core::Ref<BitmapData> _bitmapData;
    bool _smoothing;
};

}  // namespace platform::display
