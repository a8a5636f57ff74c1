/*
 * Keeps one callback for each way of setting the point and hands it the point itself once the new
 * value is stored.
 */
#include "orb/util/OrbCallbackPoint.h"

namespace orb::util {

OrbCallbackPoint::OrbCallbackPoint(Callback setXCallback, Callback setYCallback, Callback setXYCallback)
    : OrbPoint(0, 0),
      _setXCallback(std::move(setXCallback)),
      _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // Without an X callback nothing stands in for the others, so a lone Y callback leaves set_x
    // silent.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

OrbPoint& OrbCallbackPoint::set(double newX, double newY) {
    OrbPoint::set(newX, newY);
    if (_setXYCallback) _setXYCallback(this);
    return *this;
}

void OrbCallbackPoint::destroy() {
    OrbPoint::destroy();
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

double OrbCallbackPoint::set_x(double value) {
    // Stored first, so the callback reads the new value; writing `x` directly calls nothing.
    x = value;
    if (_setXCallback) _setXCallback(this);
    return value;
}

double OrbCallbackPoint::set_y(double value) {
    y = value;
    if (_setYCallback) _setYCallback(this);
    return value;
}

CORE_DEFINE_CLASS(OrbCallbackPoint, "orb.util.OrbCallbackPoint", OrbPoint)

}  // namespace orb::util
