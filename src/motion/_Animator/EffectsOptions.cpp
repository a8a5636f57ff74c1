/*
 * Turns the stored target, duration and overwrite choice into a filter tween by completing a
 * properties record and handing it to Animator::tween.
 */
#include "motion/_Animator/EffectsOptions.h"

#include "motion/Animator.h"
#include "motion/actuators/FilterActuator.h"

namespace motion::_Animator {

EffectsOptions::EffectsOptions(const core::Ref<core::Object>& target, double duration, bool overwrite)
    : duration(duration), overwrite(overwrite), target(target) {}

core::Ref<actuators::IGenericActuator> EffectsOptions::filter(const core::Value& reference,
                                                              const core::Ref<core::Record>& properties) {
    // A null record is replaced by a fresh one, which then names a filter but no end values. A
    // given record is changed in place, so the caller sees the "filter" entry in it afterwards.
    core::Ref<core::Record> record = properties ? properties : core::make<core::Record>();
    record->set("filter", reference);
    return Animator::tween(target, duration, record, overwrite, actuators::actuatorKind<actuators::FilterActuator>);
}

CORE_DEFINE_CLASS(EffectsOptions, "motion._Animator.EffectsOptions", core::Object, [](core::ClassInfo& c) {
    c.field("duration", &EffectsOptions::duration);
    c.field("overwrite", &EffectsOptions::overwrite);
    c.field("target", &EffectsOptions::target);
})

}  // namespace motion::_Animator
