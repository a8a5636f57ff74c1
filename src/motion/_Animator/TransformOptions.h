#pragma once
// A request of motion::Animator::transform, carried until the caller picks
// what to tween: a colour (tint and alpha of a display object's colour
// transform) or sound settings (volume and pan of a sound's transform). Both
// start a TransformActuator.

#include <optional>

#include "core/ClassInfo.h"
#include "motion/actuators/IGenericActuator.h"

namespace motion::_Animator {

class TransformOptions final : public core::Object {
    CORE_CLASS(TransformOptions)
public:
    TransformOptions(const core::Ref<core::Object>& target, double duration, bool overwrite);

    double duration;
    bool overwrite;
    core::Ref<core::Object> target;

    // Tints towards the 0xRRGGBB colour: strength 0 none, 0.5 a full tint
    // over the object's own colour, 1 or more the flat colour; with alpha,
    // the alpha multiplier goes there too.
    core::Ref<actuators::IGenericActuator> color(int32_t value = 0, double strength = 1,
                                                 std::optional<double> alpha = std::nullopt);
    // Fades the volume and pans, each only when given.
    core::Ref<actuators::IGenericActuator> sound(std::optional<double> volume = std::nullopt,
                                                 std::optional<double> pan = std::nullopt);
};

}  // namespace motion::_Animator
