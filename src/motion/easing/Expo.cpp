/*
 * Evaluates exponential curves built on powers of two with exponents between -10 and 0. Such a
 * power never reaches 0, so each curve tests for the end it would miss and returns the exact value
 * there. The tests use exact equality, and nothing else is clamped.
 */
#include "motion/easing/Expo.h"

#include <cmath>

#include "motion/easing/HolderProperties.h"

namespace motion::easing {
namespace {
// Products and exponents are formed in the order written: results must match
// bit for bit wherever the same curve is computed.
double pow2(double x) { return std::pow(2.0, x); }
}  // namespace

// Without the test, a progress of 0 would give 2^-10, about 0.001, and the tween would start with
// a small jump.
double ExpoEaseIn::calculate(double k) const { return k == 0 ? 0 : pow2((k - 1) * 10); }

double ExpoEaseIn::ease(double t, double b, double c, double d) const {
    return t == 0 ? b : b + c * pow2((t / d - 1) * 10);
}

// The formula alone would stop at 1 - 2^-10, about 0.999, short of the target.
double ExpoEaseOut::calculate(double k) const { return k == 1 ? 1 : 1 - pow2(k * -10); }

double ExpoEaseOut::ease(double t, double b, double c, double d) const {
    return t == d ? b + c : b + (1 - pow2((t * -10) / d)) * c;
}

double ExpoEaseInOut::calculate(double k) const {
    if (k == 0) return 0;
    if (k == 1) return 1;
    const double u = k + k;
    // The halves meet at 0.5, where the exponent is 0. For k = 0.25, u is 0.5 and the result is
    // 0.5 * 2^-5 = 0.015625.
    if (u < 1) return 0.5 * pow2((u - 1) * 10);
    return 0.5 * (2 - pow2((u - 1) * -10));
}

double ExpoEaseInOut::ease(double t, double b, double c, double d) const {
    // Both ends are answered before any division by d.
    if (t == 0) return b;
    if (t == d) return b + c;
    const double u = t / (d * 0.5);
    if (u < 1) return b + (0.5 * c) * pow2((u - 1) * 10);
    return b + (0.5 * c) * (2 - pow2((u - 1) * -10));
}

core::Ref<IEasing> Expo::get_easeIn() { return core::make<ExpoEaseIn>(); }
core::Ref<IEasing> Expo::get_easeOut() { return core::make<ExpoEaseOut>(); }
core::Ref<IEasing> Expo::get_easeInOut() { return core::make<ExpoEaseInOut>(); }

CORE_DEFINE_CLASS(ExpoEaseIn, "motion.easing.ExpoEaseIn", IEasing)
CORE_DEFINE_CLASS(ExpoEaseOut, "motion.easing.ExpoEaseOut", IEasing)
CORE_DEFINE_CLASS(ExpoEaseInOut, "motion.easing.ExpoEaseInOut", IEasing)
CORE_DEFINE_CLASS(Expo, "motion.easing.Expo", core::Object, [](core::ClassInfo& c) {
    describeHolder(c, "easeIn", &Expo::get_easeIn);
    describeHolder(c, "easeOut", &Expo::get_easeOut);
    describeHolder(c, "easeInOut", &Expo::get_easeInOut);
})

}  // namespace motion::easing
