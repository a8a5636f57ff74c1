/*
 * Passes progress through unchanged, or scales it to a start and a change.
 */
#include "motion/easing/Linear.h"

#include "motion/easing/HolderProperties.h"

namespace motion::easing {

double LinearEaseNone::calculate(double k) const { return k; }

// Multiplies before dividing, so the last bits can differ from those of calculate(t / d) * c + b.
double LinearEaseNone::ease(double t, double b, double c, double d) const { return t * c / d + b; }

core::Ref<IEasing> Linear::get_easeNone() { return core::make<LinearEaseNone>(); }

CORE_DEFINE_CLASS(LinearEaseNone, "motion.easing.LinearEaseNone", IEasing)
CORE_DEFINE_CLASS(Linear, "motion.easing.Linear", core::Object,
                  [](core::ClassInfo& c) { describeHolder(c, "easeNone", &Linear::get_easeNone); })

}  // namespace motion::easing
