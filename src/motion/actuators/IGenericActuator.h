#pragma once
// The handle of a running tween or timer of the tween library, on which the
// caller chains its options: each stores its value and answers the same
// actuator, so a tween, its easing, delay and completion handler read as one
// expression. Pausing, resuming and stopping go through motion::Animator,
// which takes a handle in place of a target.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "motion/easing/IEasing.h"

namespace motion::actuators {

class IGenericActuator : public core::Object {
    CORE_CLASS(IGenericActuator)
public:
    virtual core::Ref<IGenericActuator> autoVisible(bool value = true) = 0;
    virtual core::Ref<IGenericActuator> delay(double duration) = 0;
    virtual core::Ref<IGenericActuator> ease(core::Ref<easing::IEasing> easing) = 0;
    // A handler is called with the elements of its parameter list as its
    // arguments; a missing list is an empty one.
    virtual core::Ref<IGenericActuator> onComplete(core::Ref<core::Function> handler,
                                                   core::Ref<core::Array> parameters = nullptr) = 0;
    virtual core::Ref<IGenericActuator> onRepeat(core::Ref<core::Function> handler,
                                                 core::Ref<core::Array> parameters = nullptr) = 0;
    virtual core::Ref<IGenericActuator> onUpdate(core::Ref<core::Function> handler,
                                                 core::Ref<core::Array> parameters = nullptr) = 0;
    virtual core::Ref<IGenericActuator> reflect(bool value = true) = 0;
    // Further passes; -1 repeats without end.
    virtual core::Ref<IGenericActuator> repeat(int32_t times = -1) = 0;
    virtual core::Ref<IGenericActuator> reverse(bool value = true) = 0;
    virtual core::Ref<IGenericActuator> smartRotation(bool value = true) = 0;
    virtual core::Ref<IGenericActuator> snapping(bool value = true) = 0;
};

}  // namespace motion::actuators
