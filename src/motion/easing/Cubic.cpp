/*
 * Evaluates cubic curves, either on a plain progress or on a time, start, change and duration. The
 * out form is the in form shifted and raised, and the in-out form joins a half-size copy of each
 * at the midpoint. No curve keeps state, and none clamps its input.
 */
#include "motion/easing/Cubic.h"

#include "motion/easing/HolderProperties.h"

namespace motion::easing {

// Products are formed left to right as written (c * u * u * u is
// ((c * u) * u) * u), so results match bit for bit.

double CubicEaseIn::calculate(double k) const { return k * k * k; }

double CubicEaseIn::ease(double t, double b, double c, double d) const {
    const double u = t / d;
    return c * u * u * u + b;
}

double CubicEaseOut::calculate(double k) const {
    // v runs from -1 to 0, so its cube plus 1 runs from 0 to 1: k = 0.5 gives -0.125 + 1 = 0.875.
    const double v = k - 1;
    return v * v * v + 1;
}

double CubicEaseOut::ease(double t, double b, double c, double d) const {
    const double v = t / d - 1;
    return (v * v * v + 1) * c + b;
}

double CubicEaseInOut::calculate(double k) const {
    const double u = k + k;
    if (u < 1) return 0.5 * u * u * u;
    // Shifts the second half to run from -1 to 0. For k = 0.75, u is 1.5 and v is -0.5, which
    // gives (-0.125 + 2) * 0.5 = 0.9375.
    const double v = u - 2;
    return (v * v * v + 2) * 0.5;
}

double CubicEaseInOut::ease(double t, double b, double c, double d) const {
    // Measured in half durations, so u reaches 1 at the midpoint and 2 at the end.
    const double u = t / (d * 0.5);
    if (u < 1) return (0.5 * c) * u * u * u + b;
    const double v = u - 2;
    return (0.5 * c) * (v * v * v + 2) + b;
}

core::Ref<IEasing> Cubic::get_easeIn() { return core::make<CubicEaseIn>(); }
core::Ref<IEasing> Cubic::get_easeOut() { return core::make<CubicEaseOut>(); }
core::Ref<IEasing> Cubic::get_easeInOut() { return core::make<CubicEaseInOut>(); }

CORE_DEFINE_CLASS(CubicEaseIn, "motion.easing.CubicEaseIn", IEasing)
CORE_DEFINE_CLASS(CubicEaseOut, "motion.easing.CubicEaseOut", IEasing)
CORE_DEFINE_CLASS(CubicEaseInOut, "motion.easing.CubicEaseInOut", IEasing)
CORE_DEFINE_CLASS(Cubic, "motion.easing.Cubic", core::Object, [](core::ClassInfo& c) {
    describeHolder(c, "easeIn", &Cubic::get_easeIn);
    describeHolder(c, "easeOut", &Cubic::get_easeOut);
    describeHolder(c, "easeInOut", &Cubic::get_easeInOut);
})

}  // namespace motion::easing
