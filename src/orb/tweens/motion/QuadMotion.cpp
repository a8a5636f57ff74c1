/*
 * The eased scale is used directly as the curve parameter, so equal steps of scale need not cover
 * equal lengths. setMotion stores the three points and, given a speed, derives the duration from
 * the curve's length. The static curveLength also serves QuadPath.
 */
#include "orb/tweens/motion/QuadMotion.h"

#include <cmath>

namespace orb::tweens::motion {
namespace {

// Samples the curve at 64 even steps of its parameter and adds up the straight pieces, which makes
// a bent curve come out slightly short.
double chordLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    constexpr int kChords = 64;
    double length = 0;
    double lastX = x0;
    double lastY = y0;
    for (int i = 1; i <= kChords; ++i) {
        const double t = static_cast<double>(i) / kChords;
        const double u = 1 - t;
        const double px = x0 * u * u + 2 * x1 * u * t + x2 * t * t;
        const double py = y0 * u * u + 2 * y1 * u * t + y2 * t * t;
        length += std::hypot(px - lastX, py - lastY);
        lastX = px;
        lastY = py;
    }
    return length;
}

}  // namespace

QuadMotion::QuadMotion(const core::Ref<TweenOptions>& options) : Motion(options) {}

QuadMotion& QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                                  double durationOrSpeed, bool useDuration) {
    _distance = -1;
    // get_distance measures from x and y, so both must hold the start point before a speed is
    // turned into a duration.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return *this;
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = curveLength(x, y, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update() {
    Motion::update();
    const double t = scale;
    const double u = 1 - t;
    x = _fromX * u * u + 2 * _controlX * u * t + _toX * t * t;
    y = _fromY * u * u + 2 * _controlY * u * t + _toY * t * t;
    // Motion::update wrote the previous point, so the finishing update must place the object once
    // more to leave it at the end.
    if (finished) postUpdate();
}

double QuadMotion::curveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double ax = x0 - 2 * x1 + x2;
    const double ay = y0 - 2 * y1 + y2;
    const double bx = 2 * x1 - 2 * x0;
    const double by = 2 * y1 - 2 * y0;
    // The squared speed at parameter t is A*t*t + B*t + C, and the length is the integral of its
    // root from 0 to 1.
    const double A = 4 * (ax * ax + ay * ay);
    const double B = 4 * (ax * bx + ay * by);
    const double C = bx * bx + by * by;
    const double S = 2 * std::sqrt(A + B + C);
    const double A2 = std::sqrt(A);
    const double A32 = 2 * A * A2;
    const double C2 = 2 * std::sqrt(C);
    const double BA = B / A2;
    const double length =
        (A32 * S + A2 * B * (S - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / (BA + C2))) / (4 * A32);
    // On a line from 0 through control 10 back to 0, the logarithm is infinite and its factor 0,
    // giving no number; the chords give 10.
    return std::isfinite(length) ? length : chordLength(x0, y0, x1, y1, x2, y2);
}

CORE_DEFINE_CLASS(QuadMotion, "orb.tweens.motion.QuadMotion", Motion, [](core::ClassInfo& c) {
    c.property("distance", [](core::Object& o) { return core::Value(static_cast<QuadMotion&>(o).get_distance()); });
})

}  // namespace orb::tweens::motion
