/*
 * Weighs start, control and end by quadratic weights that sum to 1, so k = 0 gives the start and k
 * = 1 the end.
 */
#include "motion/BezierPath.h"

namespace motion {

BezierPath::BezierPath(double end, double control, double strength) : control(control), end(end), strength(strength) {}

// From 0 with control 10 and end 0, k = 0.5 gives 2 * 0.5 * 0.5 * 10 = 5.
double BezierPath::calculate(double start, double k) const {
    return (1 - k) * (1 - k) * start + 2 * (1 - k) * k * control + k * k * end;
}

CORE_DEFINE_CLASS(BezierPath, "motion.BezierPath", core::Object, [](core::ClassInfo& c) {
    c.field("control", &BezierPath::control);
    c.field("end", &BezierPath::end);
    c.field("strength", &BezierPath::strength);
})

}  // namespace motion
