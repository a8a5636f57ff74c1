/*
 * Computes the bounce curve in its in, out and in-out forms from one piecewise function. That
 * function is the ease-out shape; ease-in reads it backwards, and ease-in-out squeezes the in form
 * into the first half and the out form into the second. The calculate methods take a progress, the
 * ease methods a time, start, change and duration. The static _ease functions hold the formula for
 * ease and are also registered by name.
 */
#include "motion/easing/Bounce.h"

#include <span>

#include "motion/easing/HolderProperties.h"

namespace motion::easing {
namespace {

// The bounce curve: 7.5625 is 2.75 squared, so the first parabola reaches 1
// at 1 / 2.75. A value on a breakpoint takes the later piece (strict tests).
double bounce(double u) {
    if (u < 0.36363636363636365) return 7.5625 * u * u;
    if (u < 0.7272727272727273) {
        // Each later piece is centred between its breakpoints, and its constant is the lowest
        // point of the dip. Here u = 6/11 gives 0.75, and either edge lies 2/11 away, which adds
        // 0.25 and brings the curve back to 1.
        const double v = u - 0.5454545454545454;
        return 7.5625 * v * v + 0.75;
    }
    if (u < 0.9090909090909091) {
        const double v = u - 0.8181818181818182;
        return 7.5625 * v * v + 0.9375;
    }
    const double v = u - 0.9545454545454546;
    return 7.5625 * v * v + 0.984375;
}

}  // namespace

// Mirrors the curve in both axes, so the small bounces come first and the large one last.
double BounceEaseIn::calculate(double k) const { return 1 - bounce(1 - k); }

double BounceEaseIn::ease(double t, double b, double c, double d) const { return _ease(t, b, c, d); }

double BounceEaseIn::_ease(double t, double b, double c, double d) { return (c - bounce((d - t) / d) * c) + b; }

double BounceEaseOut::calculate(double k) const { return bounce(k); }

double BounceEaseOut::ease(double t, double b, double c, double d) const { return _ease(t, b, c, d); }

double BounceEaseOut::_ease(double t, double b, double c, double d) { return bounce(t / d) * c + b; }

double BounceEaseInOut::calculate(double k) const {
    // The doubled progress runs through ease-in here and through ease-out below. For k = 0.25,
    // bounce(0.5) is 0.765625, so the result is (1 - 0.765625) * 0.5 = 0.1171875.
    if (k < 0.5) return (1 - bounce(1 - (k + k))) * 0.5;
    return bounce((k + k) - 1) * 0.5 + 0.5;
}

double BounceEaseInOut::ease(double t, double b, double c, double d) const {
    if (t < d * 0.5) return (c - bounce((d - (t + t)) / d) * c) * 0.5 + b;
    return (0.5 * c + (bounce(((t + t) - d) / d) * c) * 0.5) + b;
}

core::Ref<IEasing> Bounce::get_easeIn() { return core::make<BounceEaseIn>(); }
core::Ref<IEasing> Bounce::get_easeOut() { return core::make<BounceEaseOut>(); }
core::Ref<IEasing> Bounce::get_easeInOut() { return core::make<BounceEaseInOut>(); }

namespace {
template <double (*Ease)(double, double, double, double)>
void describeStaticEase(core::ClassInfo& c) {
    c.method("_ease", [](core::Object&, std::span<const core::Value> a) {
        // Arguments left out of a call by name count as 0. The receiver is ignored, because the
        // formula is static.
        auto arg = [&](size_t i) { return i < a.size() ? a[i].asFloat() : 0.0; };
        return core::Value(Ease(arg(0), arg(1), arg(2), arg(3)));
    });
}
}  // namespace

CORE_DEFINE_CLASS(BounceEaseIn, "motion.easing.BounceEaseIn", IEasing, describeStaticEase<&BounceEaseIn::_ease>)
CORE_DEFINE_CLASS(BounceEaseOut, "motion.easing.BounceEaseOut", IEasing, describeStaticEase<&BounceEaseOut::_ease>)
CORE_DEFINE_CLASS(BounceEaseInOut, "motion.easing.BounceEaseInOut", IEasing)
CORE_DEFINE_CLASS(Bounce, "motion.easing.Bounce", core::Object, [](core::ClassInfo& c) {
    describeHolder(c, "easeIn", &Bounce::get_easeIn);
    describeHolder(c, "easeOut", &Bounce::get_easeOut);
    describeHolder(c, "easeInOut", &Bounce::get_easeInOut);
})

}  // namespace motion::easing
