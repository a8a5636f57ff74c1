/*
 * Drives target properties from path components, one per non-null field of the properties record.
 * The first unpaused update calls initialize, which gives each component its start and builds a
 * PropertyPathDetails for it; each update then evaluates all the components at one shared eased
 * progress and writes the results. apply skips this and writes the components' end values
 * directly.
 */
#include "motion/actuators/MotionPathActuator.h"

#include "core/MemberAccess.h"
#include "core/Number.h"
#include "motion/actuators/PropertyPathDetails.h"

namespace motion::actuators {

MotionPathActuator::MotionPathActuator(const core::Ref<core::Object>& target, double duration,
                                       const core::Ref<core::Object>& properties)
    : SimpleActuator(target, duration, properties) {}

core::Ref<IComponentPath> MotionPathActuator::componentAt(const std::string& name) {
    const core::Value value = getField(properties.get(), name);
    if (value.isNull()) return nullptr;
    auto component = value.as<IComponentPath>();
    if (!component) {
        throw core::Error("Motion path property \"" + name + "\" holds " + value.toString() +
                          ", not a path component (motion.IComponentPath)");
    }
    return component;
}

void MotionPathActuator::initialize() {
    core::Object* object = target.get();
    for (const std::string& name : core::member::fieldNames(properties.get())) {
        const core::Ref<IComponentPath> component = componentAt(name);
        if (!component) continue;
        const bool isField = core::member::hasPlainField(object, name);
        // The start is stored in the component itself, so a component shared by two tweens keeps
        // the start set last.
        component->start = core::member::toNumber(getField(object, name));
        propertyDetails.push_back(core::make<PropertyPathDetails>(object, name, component, isField));
    }
    detailsLength = static_cast<int32_t>(propertyDetails.size());
    initialized = true;
}

void MotionPathActuator::update(double currentTime) {
    if (paused) return;
    core::Ref<MotionPathActuator> self(this);
    double progress = (currentTime - timeOffset) / duration;
    if (!initialized) initialize();
    // With timeOffset 2 and duration 4, time 3 gives 0.25, or 0.75 when reversed, and time 7 gives
    // 1.25, cut to 1. The cut also makes the exact comparison with 1 below reliable.
    if (progress > 1) progress = 1;
    const double eased = _ease->calculate(special && _reverse ? 1 - progress : progress);
    const bool snap = special && _snapping;
    for (int32_t i = 0; i < detailsLength; ++i) {
        // The cast holds because initialize adds nothing but PropertyPathDetails.
        const auto& details = static_cast<const PropertyPathDetails&>(*propertyDetails[static_cast<size_t>(i)]);
        const double value = details.path->calculate(eased);
        setProperty(details, snap ? core::Value(core::roundToInt(value)) : core::Value(value));
    }
    // A reversed pass also ends when its time is up: the test is on the
    // progress itself.
    if (progress == 1 && endPass(currentTime)) return;
    if (sendChange) change();
}

// Starts are left alone here. A value that is not a component raises even without a target, and
// fields before it have already been written.
void MotionPathActuator::apply() {
    core::Object* object = target.get();
    for (const std::string& name : core::member::fieldNames(properties.get())) {
        const core::Ref<IComponentPath> component = componentAt(name);
        if (component && object) setField(object, name, component->get_end());
    }
}

CORE_DEFINE_CLASS(MotionPathActuator, "motion.actuators.MotionPathActuator", SimpleActuator)

}  // namespace motion::actuators
