#pragma once
// One property of one object, found by name once and written many times: the
// per-frame writes of tweens cost no name lookup. Writes follow
// core::setProperty (a class's registered setter, a record's field; a name
// the object lacks raises core::Error).

#include <string>

#include "core/ClassInfo.h"

namespace core {

class PropertySlot {
public:
    PropertySlot() = default;
    // Resolved for this object's class; write to objects of that class only.
    PropertySlot(const Object* object, std::string name);

    const std::string& name() const noexcept { return _name; }
    // Nothing for a null object.
    void write(Object* object, const Value& value) const;

private:
    std::string _name;
    // The class's writable property, when it has one; otherwise writes take
    // core::setProperty (records, and the errors of missing members).
    const ClassInfo::PropertyEntry* _property = nullptr;
};

}  // namespace core
