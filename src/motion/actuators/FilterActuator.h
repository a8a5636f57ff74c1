#pragma once
// Tweens the numeric settings of one filter of a display object. A display
// object hands out copies of its filters and takes whole new lists, so the
// actuator eases the fields of its own copy and, after every update, puts it
// into a fresh copy of the target's list and sets that list back.
//
// The properties record's "filter" says which filter: a class, by its
// registered dotted name (every filter of that class in the list is
// replaced, and the last one found at the start is the one tweened), or a
// position in the list. Its other fields name filter fields and their end
// values. The target must be a display object: anything else raises
// core::Error when the actuator is made.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Record.h"
#include "motion/actuators/SimpleActuator.h"
#include "platform/filters/BitmapFilter.h"

namespace motion::actuators {

class FilterActuator : public SimpleActuator {
    CORE_CLASS(FilterActuator)
public:
    FilterActuator(const core::Ref<core::Object>& target, double duration, const core::Ref<core::Object>& properties);

    // The actuator's own copy of the chosen filter, or null.
    core::Ref<platform::filters::BitmapFilter> filter;
    // The class chosen by, or null when the choice is a position.
    const core::ClassInfo* filterClass = nullptr;
    // The position chosen by, or -1 when the choice is a class.
    int32_t filterIndex = -1;

    // Writes the end values into the filter and hands it to the target.
    void apply() override;
    void initialize() override;
    void update(double currentTime) override;

private:
    // Puts the filter into a fresh copy of the target's list and sets it.
    void putFilterBack();
};

}  // namespace motion::actuators
