/*
 * Eases the fields of a filter copy instead of the target's own properties. The constructor picks
 * the copy out of the target's list, initialize turns the remaining record fields into property
 * details on that copy, and the base class's update advances them. Each update, like apply, ends
 * in putFilterBack, without which the eased values would stay in the copy and never reach the
 * display object.
 */
#include "motion/actuators/FilterActuator.h"

#include "core/MemberAccess.h"
#include "platform/display/DisplayObject.h"

namespace motion::actuators {

FilterActuator::FilterActuator(const core::Ref<core::Object>& target, double duration,
                               const core::Ref<core::Object>& properties)
    : SimpleActuator(target, duration, properties) {
    auto* displayObject = dynamic_cast<platform::display::DisplayObject*>(target.get());
    if (!displayObject) {
        throw core::Error("Invalid cast: the target of a filter tween must be a display object");
    }
    const core::Value reference = getField(properties.get(), "filter");
    const core::Ref<core::Array> list = displayObject->get_filters();
    if (reference.isString()) {
        // A name no class is registered under chooses no filter.
        filterClass = core::ClassInfo::find(reference.asString());
        for (const core::Value& element : list->items)
            if (filterClass && filterClass->isInstance(element.objectPtr()))
                filter = element.as<platform::filters::BitmapFilter>();
    } else {
        filterIndex = reference.asInt();
        filter = list->get(filterIndex).as<platform::filters::BitmapFilter>();
    }
}

void FilterActuator::initialize() {
    for (const std::string& name : core::member::fieldNames(properties.get())) {
        // "filter" carries the choice of filter, not one of its settings, so it must not become a
        // tweened number.
        if (name == "filter") continue;
        const double start = core::member::toNumber(getField(filter.get(), name));
        const double end = core::member::toNumber(getField(properties.get(), name));
        // Details hold the start and the distance, not the end: a field going from 8 to 2 is
        // stored as 8 and -6.
        propertyDetails.push_back(core::make<PropertyDetails>(filter.get(), name, start, end - start, true));
    }
    detailsLength = static_cast<int32_t>(propertyDetails.size());
    initialized = true;
}

void FilterActuator::putFilterBack() {
    core::Object* object = target.get();
    const core::Ref<core::Array> list = getField(object, "filters").as<core::Array>();
    if (!list) return;
    if (filter) {
        // -1 means chosen by class, so every matching element becomes the same tweened filter.
        // Otherwise the position is checked again, since the target's list may have become shorter
        // since the start.
        if (filterIndex == -1) {
            for (core::Value& element : list->items)
                if (filterClass && filterClass->isInstance(element.objectPtr())) element = core::Value(filter);
        } else if (filterIndex >= 0 && filterIndex < list->length()) {
            list->items[static_cast<size_t>(filterIndex)] = core::Value(filter);
        }
    }
    // The list read above is a copy; changing it has no effect on the target until it is set back.
    setField(object, "filters", list);
}

void FilterActuator::update(double currentTime) {
    // Handlers run by the base update may drop the last outside reference to this actuator, and
    // putFilterBack still needs its members afterwards.
    core::Ref<FilterActuator> self(this);
    SimpleActuator::update(currentTime);
    // Also while paused and after the completing update's handlers.
    putFilterBack();
}

// Replaces the base version, which would write the names onto the display object itself. Values
// are written as given, without conversion to numbers.
void FilterActuator::apply() {
    for (const std::string& name : core::member::fieldNames(properties.get())) {
        if (name != "filter" && filter) setField(filter.get(), name, getField(properties.get(), name));
    }
    putFilterBack();
}

CORE_DEFINE_CLASS(FilterActuator, "motion.actuators.FilterActuator", SimpleActuator, [](core::ClassInfo& c) {
    c.field("filter", &FilterActuator::filter);
    c.field("filterIndex", &FilterActuator::filterIndex);
})

}  // namespace motion::actuators
