#include "orb/tweens/motion/LinearMotion.h"

#include <cmath>

namespace orb::tweens::motion {

LinearMotion::LinearMotion(const core::Ref<TweenOptions>& options) : Motion(options) {}

LinearMotion& LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
    _distance = -1;
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update() {
    Motion::update();
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // A course that reaches its end early (an ease that gets to 1 first, or a
    // course of no length) finishes once its duration has passed, counted
    // without the delay.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
    if (finished) postUpdate();
}

CORE_DEFINE_CLASS(LinearMotion, "orb.tweens.motion.LinearMotion", Motion, [](core::ClassInfo& c) {
    c.property("distance", [](core::Object& o) { return core::Value(static_cast<LinearMotion&>(o).get_distance()); });
})

}  // namespace orb::tweens::motion
