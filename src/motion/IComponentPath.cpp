/*
 * Registers the path component interface for access by name; end is computed by the concrete
 * component's getter.
 */
#include "motion/IComponentPath.h"

namespace motion {

CORE_DEFINE_CLASS(IComponentPath, "motion.IComponentPath", core::Object, [](core::ClassInfo& c) {
    c.field("start", &IComponentPath::start);
    c.accessor("end", &IComponentPath::get_end);
    c.function("calculate", &IComponentPath::calculate);
})

}  // namespace motion
