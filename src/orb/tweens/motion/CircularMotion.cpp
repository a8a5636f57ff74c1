/*
 * Fixes the centre, radius and start angle at set-up and sweeps a full turn from there as scale
 * goes from 0 to 1. Each update steps the base class before computing the point, because the angle
 * depends on the new scale.
 */
#include "orb/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

namespace orb::tweens::motion {

CircularMotion::CircularMotion(const core::Ref<TweenOptions>& options) : Motion(options) {}

CircularMotion& CircularMotion::setMotion(double centerX, double centerY, double radius, double startAngle,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // Screen y grows downwards, hence the negative divisor: 90 degrees becomes -pi/2, whose sine
    // of -1 puts the point at the top.
    angle = _angleStart = startAngle * std::numbers::pi / -180;
    _angleFinish = clockwise ? std::numbers::pi * 2 : -std::numbers::pi * 2;
    x = _centerX + _radius * std::cos(_angleStart);
    y = _centerY + _radius * std::sin(_angleStart);
    // A speed is turned into seconds through the circumference: radius 50 at speed 100 takes about
    // 3.14 seconds.
    duration = useDuration ? durationOrSpeed : std::numbers::pi * 2 * radius / durationOrSpeed;
    start();
    return *this;
}

double CircularMotion::get_circumference() const { return std::numbers::pi * 2 * _radius; }

void CircularMotion::update() {
    Motion::update();
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // Called here once x and y hold the run's end point.
    if (finished) postUpdate();
}

CORE_DEFINE_CLASS(CircularMotion, "orb.tweens.motion.CircularMotion", Motion, [](core::ClassInfo& c) {
    c.field("angle", &CircularMotion::angle);
    c.accessor("circumference", &CircularMotion::get_circumference);
})

}  // namespace orb::tweens::motion
