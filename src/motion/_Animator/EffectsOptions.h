#pragma once
// A request of motion::Animator::effects, carried until the caller picks the
// filter to tween; filter starts a FilterActuator.

#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "motion/actuators/IGenericActuator.h"

namespace motion::_Animator {

class EffectsOptions final : public core::Object {
    CORE_CLASS(EffectsOptions)
public:
    EffectsOptions(const core::Ref<core::Object>& target, double duration, bool overwrite);

    double duration;
    bool overwrite;
    core::Ref<core::Object> target;

    // The filter is chosen by its class (the class's registered dotted name,
    // "platform.filters.GlowFilter") or by its position in the target's
    // "filters" list. The reference is written under "filter" into the
    // caller's record, whose other fields give the filter's end values.
    core::Ref<actuators::IGenericActuator> filter(const core::Value& reference,
                                                  const core::Ref<core::Record>& properties);
};

}  // namespace motion::_Animator
