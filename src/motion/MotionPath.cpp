/*
 * Builds a two-coordinate course: each call appends one segment to the x and one to the y
 * component with the same strength, so both coordinates reach a joint at the same progress.
 */
#include "motion/MotionPath.h"

#include "motion/LinearPath.h"

namespace motion {

MotionPath::MotionPath() : _x(core::make<ComponentPath>()), _y(core::make<ComponentPath>()) {}

MotionPath& MotionPath::bezier(double x, double y, double controlX, double controlY, double strength) {
    _x->addPath(core::make<BezierPath>(x, controlX, strength));
    _y->addPath(core::make<BezierPath>(y, controlY, strength));
    return *this;
}

MotionPath& MotionPath::line(double x, double y, double strength) {
    _x->addPath(core::make<LinearPath>(x, strength));
    _y->addPath(core::make<LinearPath>(y, strength));
    return *this;
}

// The rotation component shares _x and _y, so segments added after the first request still shape
// its angles. Its start, however, is computed once, when it is made.
core::Ref<IComponentPath> MotionPath::get_rotation() {
    if (!_rotation) _rotation = core::make<RotationPath>(_x, _y);
    return _rotation;
}

CORE_DEFINE_CLASS(MotionPath, "motion.MotionPath", core::Object, [](core::ClassInfo& c) {
    c.property("rotation", [](core::Object& o) { return core::Value(static_cast<MotionPath&>(o).get_rotation()); });
    c.property("x", [](core::Object& o) { return core::Value(static_cast<MotionPath&>(o).get_x()); });
    c.property("y", [](core::Object& o) { return core::Value(static_cast<MotionPath&>(o).get_y()); });
})

}  // namespace motion
