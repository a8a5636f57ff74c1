/*
 * Translates colour and sound requests into flat property records and starts a TransformActuator
 * tween from each. A call makes its own record, so one options object can start several tweens.
 * Colour and sound use different names, so neither overwrites the other on the same target.
 */
#include "motion/_Animator/TransformOptions.h"

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/actuators/TransformActuator.h"

namespace motion::_Animator {

TransformOptions::TransformOptions(const core::Ref<core::Object>& target, double duration, bool overwrite)
    : duration(duration), overwrite(overwrite), target(target) {}

core::Ref<actuators::IGenericActuator> TransformOptions::color(int32_t value, double strength,
                                                               std::optional<double> alpha) {
    auto properties = core::make<core::Record>();
    properties->set("colorValue", value);
    properties->set("colorStrength", strength);
    // Without alpha the name is left out instead of given a default: color(0xFF0000, 0.5) yields
    // just colorValue and colorStrength.
    if (alpha) properties->set("colorAlpha", *alpha);
    return Animator::tween(target, duration, properties, overwrite,
                           actuators::actuatorKind<actuators::TransformActuator>);
}

core::Ref<actuators::IGenericActuator> TransformOptions::sound(std::optional<double> volume,
                                                               std::optional<double> pan) {
    auto properties = core::make<core::Record>();
    // The test is for presence, not for a nonzero value: sound(0.0) writes soundVolume 0 and no
    // soundPan.
    if (volume) properties->set("soundVolume", *volume);
    if (pan) properties->set("soundPan", *pan);
    return Animator::tween(target, duration, properties, overwrite,
                           actuators::actuatorKind<actuators::TransformActuator>);
}

CORE_DEFINE_CLASS(TransformOptions, "motion._Animator.TransformOptions", core::Object, [](core::ClassInfo& c) {
    c.field("duration", &TransformOptions::duration);
    c.field("overwrite", &TransformOptions::overwrite);
    c.field("target", &TransformOptions::target);
})

}  // namespace motion::_Animator
