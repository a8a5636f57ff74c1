#pragma once
// One property that a simple actuator tweens: where it started, how far it
// goes, and the object it is written to. Built on the actuator's first
// update and never changed afterwards while that tween runs (a recycled
// actuator resets its records for its next tween).
//
// The object is held weakly: it is the actuator's target (which the actuator
// itself holds as it should) or a private object the actuator owns (a colour
// transform, an argument record, a filter copy).

#include <string>

#include "core/ClassInfo.h"
#include "core/PropertySlot.h"

namespace motion::actuators {

class PropertyDetails : public core::Object {
    CORE_CLASS(PropertyDetails)
public:
    PropertyDetails(core::Object* target, std::string propertyName, double start, double change, bool isField = true);

    // End value minus start value.
    double change;
    // The start value was read as a record's plain field, so writes store
    // into the record too (otherwise through the property's setter).
    bool isField;
    std::string propertyName;
    double start;
    core::WeakRef<core::Object> target;

    // Describes another property, as if made anew for these arguments (a
    // recycled actuator's records are reused this way).
    void reset(core::Object* target, const std::string& propertyName, double start, double change, bool isField);

    // Stores the value under the property's name.
    void write(const core::Value& value) const { _slot.write(target.get(), value); }

private:
    core::PropertySlot _slot;
};

}  // namespace motion::actuators
