/*
 * Adds a path component to a property record, so that the value written comes from the path.
 */
#include "motion/actuators/PropertyPathDetails.h"

namespace motion::actuators {

// Start and change are 0 because the motion path update reads neither.
PropertyPathDetails::PropertyPathDetails(core::Object* target, std::string propertyName,
                                         const core::Ref<IComponentPath>& path, bool isField)
    : PropertyDetails(target, std::move(propertyName), 0, 0, isField), path(path) {}

CORE_DEFINE_CLASS(PropertyPathDetails, "motion.actuators.PropertyPathDetails", PropertyDetails,
                  [](core::ClassInfo& c) { c.field("path", &PropertyPathDetails::path); })

}  // namespace motion::actuators
