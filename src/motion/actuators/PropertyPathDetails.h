#pragma once
// One property that a motion-path actuator drives: the component whose value
// it takes at the eased progress.

#include <string>

#include "core/ClassInfo.h"
#include "motion/IComponentPath.h"
#include "motion/actuators/PropertyDetails.h"

namespace motion::actuators {

class PropertyPathDetails : public PropertyDetails {
    CORE_CLASS(PropertyPathDetails)
public:
    PropertyPathDetails(core::Object* target, std::string propertyName, const core::Ref<IComponentPath>& path,
                        bool isField = true);

    core::Ref<IComponentPath> path;
};

}  // namespace motion::actuators
