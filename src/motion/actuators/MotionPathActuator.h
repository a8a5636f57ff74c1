#pragma once
// Moves properties of the target along motion-path components: where the
// simple actuator eases from start to end values, this one sets each
// property to its component's value at the eased progress, so two
// coordinates and an angle follow one course together. The properties
// record maps each property name to a component (motion::IComponentPath);
// a field holding null is ignored and any other value that is not a
// component raises core::Error on the first update (or in apply).
//
// Each component's start is set to the property's value on the first update
// after any delay. Smart rotation has no effect here; the repeat handler runs
// between passes as with the simple actuator.

#include "core/ClassInfo.h"
#include "motion/IComponentPath.h"
#include "motion/actuators/SimpleActuator.h"

namespace motion::actuators {

class MotionPathActuator : public SimpleActuator {
    CORE_CLASS(MotionPathActuator)
public:
    MotionPathActuator(const core::Ref<core::Object>& target, double duration,
                       const core::Ref<core::Object>& properties);

    // Sets every property to its component's end at once.
    void apply() override;
    void initialize() override;
    void update(double currentTime) override;

private:
    // The component under a field of the properties record: null for a null
    // field; raises for anything else that is not a component.
    core::Ref<IComponentPath> componentAt(const std::string& name);
};

}  // namespace motion::actuators
