#pragma once
// A course for an object's properties, built by chaining bezier and line:
// one component per coordinate and, on request, a rotation component that
// follows the direction of travel. The path does not hold its starting
// point: the motion-path actuator sets each component's start to the
// property's value when the tween starts. Components are shared with
// whoever asks for them.

#include "core/ClassInfo.h"
#include "motion/ComponentPath.h"
#include "motion/IComponentPath.h"
#include "motion/RotationPath.h"

namespace motion {

class MotionPath : public core::Object {
    CORE_CLASS(MotionPath)
public:
    MotionPath();

    core::Ref<RotationPath> _rotation;
    core::Ref<ComponentPath> _x;
    core::Ref<ComponentPath> _y;

    // A quadratic segment to (x, y) through the control point.
    virtual MotionPath& bezier(double x, double y, double controlX, double controlY, double strength = 1);
    // A straight segment to (x, y).
    virtual MotionPath& line(double x, double y, double strength = 1);
    // Made over the two coordinates on the first request, then the same.
    virtual core::Ref<IComponentPath> get_rotation();
    virtual core::Ref<IComponentPath> get_x() const { return _x; }
    virtual core::Ref<IComponentPath> get_y() const { return _y; }
};

}  // namespace motion
