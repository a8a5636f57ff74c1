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
//
// Recycled as SimpleActuator is, into a recycler of its own (make): a
// finished one that nothing else holds keeps its argument list, argument
// record (each unless someone else holds it) and property records for the
// next method tween, which then starts and runs without allocating.

#include <string>
#include <vector>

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

    // A recycled actuator made ready for these arguments, else a new one.
    static core::Ref<MethodActuator> make(const core::Ref<core::Object>& target, double duration,
                                          const core::Ref<core::Object>& properties);

    // Fills the recycler up to `count` actuators, each (those waiting too)
    // with room for `arguments` arguments: that many method tweens of up to
    // that many arguments, started together, then take nothing new. For a
    // tween started once, at a moment that must not allocate.
    static void reserve(size_t count, size_t arguments);

    // One call with the end list itself.
    void apply() override;
    // A call with the current values, then the base completion.
    void complete(bool sendEvent = true) override;
    void initialize() override;
    void update(double currentTime) override;

protected:
    void giveBackToRecycler(core::Ref<SimpleActuator> self) override;

private:
    // The finished method actuators waiting for their next tween.
    static core::Recycler<MethodActuator>& recycler();
    // Empties the argument list and record for the next tween.
    void letGoOfArguments();
    // Fills in the properties' defaults and makes ready, for every argument,
    // its field of the argument record and a property record: the first
    // update then allocates nothing.
    void prepare();
    // Room for `arguments` arguments in the lists and records prepare fills.
    void reserveArguments(size_t arguments);
    core::Ref<core::Array> startList();
    core::Ref<core::Array> endList();
    static std::string parameterName(size_t index) { return "param" + std::to_string(index); }
    // Copies the current values into the argument list and calls the target.
    void callTarget();
};

// Method tweens take recycled actuators.
template <>
inline core::Ref<GenericActuator> makeActuator<MethodActuator>(const core::Ref<core::Object>& target, double duration,
                                                               const core::Ref<core::Object>& properties) {
    return MethodActuator::make(target, duration, properties);
}

}  // namespace motion::actuators
