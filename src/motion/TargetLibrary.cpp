/*
 * Registers the per-target actuator list as a class, exposing no fields by name.
 */
#include "motion/TargetLibrary.h"

namespace motion {

CORE_DEFINE_CLASS(TargetLibrary, "motion.TargetLibrary", core::Object)

}  // namespace motion
