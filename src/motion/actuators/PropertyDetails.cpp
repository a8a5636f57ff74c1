/*
 * Keeps the start, change and destination of one tweened property, together with a slot bound to
 * that target and name, through which write stores values. The constructor and reset must leave
 * the same state, so a new field has to be set in both.
 */
#include "motion/actuators/PropertyDetails.h"

namespace motion::actuators {

// The name is copied into propertyName before being moved into the slot; this relies on _slot
// being declared last.
PropertyDetails::PropertyDetails(core::Object* target, std::string propertyName, double start, double change,
                                 bool isField)
    : change(change),
      isField(isField),
      propertyName(propertyName),
      start(start),
      target(target),
      _slot(target, std::move(propertyName)) {}

void PropertyDetails::reset(core::Object* newTarget, const std::string& newName, double newStart, double newChange,
                            bool newIsField) {
    change = newChange;
    isField = newIsField;
    propertyName = newName;
    start = newStart;
    target = newTarget;
    // The slot is bound to a target and name, so it is rebuilt whenever they change.
    _slot = core::PropertySlot(newTarget, newName);
}

CORE_DEFINE_CLASS(PropertyDetails, "motion.actuators.PropertyDetails", core::Object, [](core::ClassInfo& c) {
    c.field("change", &PropertyDetails::change);
    c.field("isField", &PropertyDetails::isField);
    c.field("propertyName", &PropertyDetails::propertyName);
    c.field("start", &PropertyDetails::start);
    c.property("target", [](core::Object& o) { return core::Value(static_cast<PropertyDetails&>(o).target.get()); });
})

}  // namespace motion::actuators
