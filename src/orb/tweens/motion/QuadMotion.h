#pragma once
// Moves an object along a quadratic Bezier curve through one control point,
// over a duration or at a speed along the curve.

#include "core/ClassInfo.h"
#include "orb/tweens/motion/Motion.h"

namespace orb::tweens::motion {

class QuadMotion : public Motion {
    CORE_CLASS(QuadMotion)
public:
    explicit QuadMotion(const core::Ref<TweenOptions>& options = nullptr);

    // The curve's length once computed; -1 before.
    double _distance = -1;
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;

    virtual QuadMotion& setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                                  double durationOrSpeed, bool useDuration = true);
    // The length from the current point (the start point at setMotion),
    // cached until the next setMotion.
    virtual double get_distance();
    void update() override;

    // The exact arc length of the curve from (x0, y0) through the control
    // point (x1, y1) to (x2, y2). Where the closed form has no value (the
    // control point midway on a straight course, or a course that doubles
    // back on its line) the length is measured along 64 chords instead.
    static double curveLength(double x0, double y0, double x1, double y1, double x2, double y2);
};

}  // namespace orb::tweens::motion
