#include "core/PropertySlot.h"

namespace core {

PropertySlot::PropertySlot(const Object* object, std::string name) : _name(std::move(name)) {
    // Classes are described once, when the program starts, so the entry
    // stays where it is.
    if (object) {
        const auto* property = object->classInfo().findProperty(_name);
        if (property && property->set) _property = property;
    }
}

void PropertySlot::write(Object* object, const Value& value) const {
    if (!object) return;
    if (_property) {
        _property->set(*object, value);
    } else {
        setProperty(*object, _name, value);
    }
}

}  // namespace core
