#pragma once
// Tweens the arguments of a call: the target is a function value, called once
// per frame of the tween with each numeric argument eased from its value in
// the "start" list to the one in the "end" list. Arguments that are not
// numbers pass unchanged. The last call comes from the completion, with the
// final values.
//
// Keys of the properties record: "start" (missing: a new empty list; null
// counts as empty) and "end" (missing: the start list itself, so nothing
// moves). A missing or non-numeric end element leaves its argument where it
// starts.

#include <string>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "motion/actuators/SimpleActuator.h"

namespace motion::actuators {

class MethodActuator : public SimpleActuator {
    CORE_CLASS(MethodActuator)
public:
    MethodActuator(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);

    // The argument list passed to the target.
    core::Ref<core::Array> currentParameters;
    // The current value of argument i under "param<i>".
    core::Ref<core::Record> tweenProperties;

    // One call with the end list itself.
    void apply() override;
    // A call with the current values, then the base completion.
    void complete(bool sendEvent = true) override;
    void initialize() override;
    void update(double currentTime) override;

private:
    core::Ref<core::Array> startList();
    core::Ref<core::Array> endList();
    static std::string parameterName(size_t index) { return "param" + std::to_string(index); }
    // Copies the current values into the argument list and calls the target.
    void callTarget();
};

}  // namespace motion::actuators
