/*
 * Gives by-name access that tolerates null objects, on top of the reflection functions. Reads and
 * name listings tell records from class instances here, while writes leave that choice to
 * setProperty. A missing member reads as null but raises when written to a class instance.
 */
#include "core/MemberAccess.h"

#include <cmath>

#include "core/Record.h"

namespace core::member {
namespace {

// Recursing before adding puts the root class first. A property that a subclass declares again is
// listed twice, once for each class.
void addPropertyNames(const core::ClassInfo& info, std::vector<std::string>& names) {
    if (info.parent()) addPropertyNames(*info.parent(), names);
    for (const auto& property : info.properties()) names.push_back(property.name);
}

}  // namespace

bool hasPlainField(const core::Object* object, std::string_view name) {
    const auto* record = dynamic_cast<const core::Record*>(object);
    return record && record->has(name);
}

core::Value read(core::Object* object, std::string_view name) {
    if (!object) return core::Value();
    if (auto* record = dynamic_cast<core::Record*>(object)) return record->get(name);
    // Checked beforehand because getProperty raises for an unknown name, where this function
    // promises null.
    if (!object->classInfo().findProperty(name)) return core::Value();
    return core::getProperty(*object, name);
}

void write(core::Object* object, std::string_view name, const core::Value& value) {
    if (object) core::setProperty(*object, name, value);
}

std::vector<std::string> fieldNames(core::Object* object) {
    std::vector<std::string> names;
    if (!object) return names;
    if (auto* record = dynamic_cast<core::Record*>(object)) {
        for (const auto& field : record->fields()) names.push_back(field.first);
    } else if (!dynamic_cast<core::Array*>(object)) {
        addPropertyNames(object->classInfo(), names);
    }
    return names;
}

double toNumber(const core::Value& value) noexcept {
    if (value.isNull()) return 0;
    return value.isNumber() ? value.asFloat() : std::nan("");
}

}  // namespace core::member
