/*
 * Derives a heading from two shared coordinate components by sampling both at k and at k + step.
 */
#include "motion/RotationPath.h"

#include <cmath>
#include <numbers>

namespace motion {

// start is taken from the components as they stand now; segments added later do not refresh it.
RotationPath::RotationPath(const core::Ref<ComponentPath>& x, const core::Ref<ComponentPath>& y) : _x(x), _y(y) {
    start = calculate(0);
}

double RotationPath::calculate(double k) const {
    const double dX = _x->calculate(k) - _x->calculate(k + step);
    const double dY = _y->calculate(k) - _y->calculate(k + step);
    const double angle = std::atan2(dY, dX) * 180 / std::numbers::pi;
    return std::fmod(angle + offset, 360);
}

// With the default step the second sample lies at 1.01, where the components extrapolate past
// their end.
double RotationPath::get_end() const { return calculate(1); }

CORE_DEFINE_CLASS(RotationPath, "motion.RotationPath", IComponentPath, [](core::ClassInfo& c) {
    c.field("offset", &RotationPath::offset);
    c.field("step", &RotationPath::step);
})

}  // namespace motion
