/*
 * Runs a tween whose moving values are the arguments of a function call. The constructor, or
 * restart on a recycled actuator, is followed by prepare, which lays out one slot per element of
 * the start list. On the first update initialize turns the numeric elements into property records
 * aimed at tweenProperties, so the base update eases fields of that private record instead of the
 * target. After that callTarget copies the record into currentParameters and calls the function,
 * both for a running frame and on completion. Finished actuators go back to a recycler with their
 * lists emptied or replaced.
 */
#include "motion/actuators/MethodActuator.h"

#include <typeinfo>

#include "core/MemberAccess.h"
#include "core/Number.h"
#include "core/Reservations.h"

namespace motion::actuators {

MethodActuator::MethodActuator(const core::Ref<core::Object>& target, double duration,
                               const core::Ref<core::Object>& properties)
    : SimpleActuator(target, duration, properties),
      currentParameters(core::make<core::Array>()),
      tweenProperties(core::make<core::Record>()) {
    // Needs the base's properties and both containers above, so it can't run before the
    // initializer list is done.
    prepare();
}

core::Recycler<MethodActuator>& MethodActuator::recycler() {
    // Never destroyed, like the frame list, with room for all it keeps.
    static auto* finished = new core::Recycler<MethodActuator>(SimpleActuator::kMaxRecycled, [](MethodActuator& done) {
        SimpleActuator::letGo(done);
        done.letGoOfArguments();
    });
    return *finished;
}

core::Ref<MethodActuator> MethodActuator::make(const core::Ref<core::Object>& target, double duration,
                                               const core::Ref<core::Object>& properties) {
    core::Ref<MethodActuator> actuator = recycler().take();
    if (!actuator) return core::make<MethodActuator>(target, duration, properties);
    actuator->restart(target, duration, properties);
    // Must follow restart: prepare sizes everything from the start list of the new properties.
    actuator->prepare();
    return actuator;
}

void MethodActuator::reserve(size_t count, size_t arguments) {
    recycler().forEach([&](MethodActuator& waiting) { waiting.reserveArguments(arguments); });
    core::Reservations::asked("tween library's method tweens", count, [] { return recycler().mostTaken(); });
    recycler().reserve(count, [&] {
        // An empty record gives an empty start list in prepare, so this placeholder has no
        // arguments; make supplies the real ones through restart.
        core::Ref<MethodActuator> ready = core::make<MethodActuator>(nullptr, 0, core::make<core::Record>());
        ready->reserveArguments(arguments);
        return ready;
    });
}

void MethodActuator::reserveArguments(size_t arguments) {
    currentParameters->items.reserve(arguments);
    tweenProperties->reserve(arguments);
    reserveDetails(arguments);
}

void MethodActuator::giveBackToRecycler(core::Ref<SimpleActuator> self) {
    // A derived actuator stays out of this recycler, since make hands out what it takes as a plain
    // MethodActuator. The exact type test also covers the downcast below.
    if (typeid(*this) != typeid(MethodActuator)) return;
    // detach and adopt pass on the one reference already held, so no extra holder appears.
    recycler().giveBack(core::Ref<MethodActuator>::adopt(static_cast<MethodActuator*>(self.detach())));
}

void MethodActuator::letGoOfArguments() {
    // Lists someone else holds would see the next tween's arguments: they
    // are left to them, and new ones made.
    if (core::heldByNobodyElse(*currentParameters))
        currentParameters->items.clear();
    else
        currentParameters = core::make<core::Array>();
    if (core::heldByNobodyElse(*tweenProperties))
        tweenProperties->clear();
    else
        tweenProperties = core::make<core::Record>();
}

void MethodActuator::prepare() {
    // The defaults go into the caller's record itself.
    if (auto* record = dynamic_cast<core::Record*>(properties.get())) {
        if (!record->has("start")) record->set("start", core::make<core::Array>());
        // Comes after the start default, because a missing end list becomes the very same array.
        if (!record->has("end")) record->set("end", record->get("start"));
    }
    const core::Ref<core::Array> start = startList();
    const size_t count = start ? start->items.size() : 0;
    currentParameters->items.assign(count, core::Value());
    tweenProperties->clear();
    tweenProperties->reserve(count);
    // Empty until the first update reads the start values.
    for (size_t i = 0; i < count; ++i) tweenProperties->set(parameterName(i), core::Value());
    // The property records hold the argument record weakly.
    tweenProperties->readyForWeakHandles();
    reserveDetails(count);
}

core::Ref<core::Array> MethodActuator::startList() { return getField(properties.get(), "start").as<core::Array>(); }

core::Ref<core::Array> MethodActuator::endList() { return getField(properties.get(), "end").as<core::Array>(); }

// For start [0, "hp", 10] and end [100, "x", 4], param0 gets change 100, param1 is stored but gets
// no property record, and param2 gets change -6; detailsLength is then 2.
void MethodActuator::initialize() {
    const core::Ref<core::Array> start = startList();
    const core::Ref<core::Array> end = endList();
    const size_t count = start ? start->items.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string name = parameterName(i);
        const core::Value value = start->items[i];
        tweenProperties->set(name, value);
        if (!value.isNumber()) continue;
        const core::Value last = end ? end->get(static_cast<int32_t>(i)) : core::Value();
        double change = 0;
        // Two integers are subtracted as integers; a mixed pair such as 3 and 7.5 goes through
        // doubles and gives 4.5. With no numeric end the change stays 0.
        if (value.isInt() && last.isInt()) {
            change = core::wrapSub(last.asInt(), value.asInt());
        } else if (last.isNumber()) {
            change = last.asFloat() - value.asFloat();
        }
        // The record is aimed at tweenProperties, not the target, and marked as a plain field
        // because its values live in a record.
        propertyDetails.push_back(describeProperty(tweenProperties.get(), name, value.asFloat(), change, true));
    }
    detailsLength = static_cast<int32_t>(propertyDetails.size());
    initialized = true;
}

void MethodActuator::callTarget() {
    const core::Ref<core::Array> start = startList();
    const size_t count = start ? start->items.size() : 0;
    // The start list is read afresh from the properties and may have grown since prepare. The
    // argument list is lengthened here but not shortened.
    if (currentParameters->items.size() < count) currentParameters->items.resize(count);
    for (size_t i = 0; i < count; ++i) currentParameters->items[i] = tweenProperties->get(parameterName(i));
    callMethod(core::Ref<core::Function>(dynamic_cast<core::Function*>(target.get())), currentParameters);
}

void MethodActuator::update(double currentTime) {
    // The function or a handler may drop the last outside reference to this actuator, so one is
    // held until the end.
    core::Ref<MethodActuator> self(this);
    SimpleActuator::update(currentTime);
    // When the base update leaves the actuator inactive no call is made here; a completion makes
    // its own call in complete.
    if (active) callTarget();
}

void MethodActuator::complete(bool sendEvent) {
    core::Ref<MethodActuator> self(this);
    // Called before the base completion so that the target has its last values by the time the
    // completion handler runs.
    callTarget();
    SimpleActuator::complete(sendEvent);
}

void MethodActuator::apply() {
    core::Ref<core::Array> end = endList();
    callMethod(core::Ref<core::Function>(dynamic_cast<core::Function*>(target.get())),
               end ? end : core::make<core::Array>());
}

CORE_DEFINE_CLASS(MethodActuator, "motion.actuators.MethodActuator", SimpleActuator, [](core::ClassInfo& c) {
    c.field("currentParameters", &MethodActuator::currentParameters);
    c.field("tweenProperties", &MethodActuator::tweenProperties);
})

}  // namespace motion::actuators
