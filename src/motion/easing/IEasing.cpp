#include "motion/easing/IEasing.h"

namespace motion::easing {

// By name, an easing answers its two operations as methods.
CORE_DEFINE_CLASS(IEasing, "motion.easing.IEasing", core::Object, [](core::ClassInfo& c) {
    c.function("calculate", &IEasing::calculate);
    c.function("ease", &IEasing::ease);
})

}  // namespace motion::easing
