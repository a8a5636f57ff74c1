#pragma once
// One target's library: its started, unfinished actuators in the order they
// were entered. motion::Animator keeps one per target while it holds at
// least one actuator. Shared, so a pass over it survives a handler that
// drops it from the map.

#include <vector>

#include "core/ClassInfo.h"
#include "motion/actuators/GenericActuator.h"

namespace motion {

class TargetLibrary final : public core::Object {
    CORE_CLASS(TargetLibrary)
public:
    TargetLibrary() = default;

    std::vector<core::Ref<actuators::GenericActuator>> actuators;
};

}  // namespace motion
