#pragma once
// Access to members by name for code that works on any object (the tweens),
// over the reflection of ClassInfo.h. An object is either a dynamic record
// (core::Record: a table of named values) or an instance of a registered
// class. Only a record has
// plain fields; on a class instance every read and write takes the property
// path: the class's accessor where it declares one (writing "alpha" of a
// display object runs its setter), the registered member otherwise.

#include <string>
#include <string_view>
#include <vector>

#include "core/ClassInfo.h"

namespace core::member {

// True only for a dynamic record that holds the name.
bool hasPlainField(const core::Object* object, std::string_view name);
// The plain field of a record, else the property by its getter; null for a
// missing member or a null object.
core::Value read(core::Object* object, std::string_view name);
// A store into a record (adding the field when missing), else through the
// property's setter; writing a member that a class instance lacks raises
// core::Error. Nothing happens for a null object.
void write(core::Object* object, std::string_view name, const core::Value& value);
// The field names of an object in order: a record's fields, or the
// registered properties of a class instance (the root class's first); a list
// has none.
std::vector<std::string> fieldNames(core::Object* object);
// A value taken as a number: null is 0, integers widen, anything that is not
// a number is NaN.
double toNumber(const core::Value& value) noexcept;

}  // namespace core::member
