/*
 * Stores the four points of the curve at set-up and evaluates it at every update, with the base
 * class's scale as the curve parameter. The base step comes first, since it supplies that scale.
 */
#include "orb/tweens/motion/CubicMotion.h"

namespace orb::tweens::motion {

CubicMotion::CubicMotion(const core::Ref<TweenOptions>& options) : Motion(options) {}

CubicMotion& CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                                    double toY, double seconds) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    duration = seconds;
    start();
    return *this;
}

void CubicMotion::update() {
    Motion::update();
    // The curve in power form: (1-t)^3 start + 3(1-t)^2 t a + 3(1-t) t^2 b + t^3 end.
    const double t = scale;
    // With start 0, controls 0 and 10, end 10 and t = 0.5, the terms are 0 + 0 + 7.5 - 2.5 = 5. At
    // t = 1 the control points cancel out and the end remains.
    x = _fromX + 3 * t * (_aX - _fromX) + 3 * t * t * (_fromX - 2 * _aX + _bX) +
        t * t * t * (3 * (_aX - _bX) + _toX - _fromX);
    y = _fromY + 3 * t * (_aY - _fromY) + 3 * t * t * (_fromY - 2 * _aY + _bY) +
        t * t * t * (3 * (_aY - _bY) + _toY - _fromY);
    if (finished) postUpdate();
}

CORE_DEFINE_CLASS(CubicMotion, "orb.tweens.motion.CubicMotion", Motion)

}  // namespace orb::tweens::motion
