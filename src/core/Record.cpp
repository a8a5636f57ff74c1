/*
 * Implements the dynamic containers. Record keeps its fields in a vector and finds their positions
 * through a name index, which reads the names back from that vector through FieldName, so adding
 * or erasing a field must be followed by an index update. Array checks the bounds of indexed
 * access, and Function wraps a callable.
 */
#include "core/Record.h"

namespace core {

CORE_DEFINE_CLASS(Record, "Dynamic", Object)
CORE_DEFINE_CLASS(Array, "Array", Object, [](ClassInfo& c) { c.accessor("length", &Array::length); })
CORE_DEFINE_CLASS(Function, "Function", Object)

Record::Record(std::initializer_list<std::pair<std::string, Value>> fields) {
    // Goes through set, so a name listed twice keeps its first position and takes the last value.
    for (const auto& f : fields) set(f.first, f.second);
}

std::optional<size_t> Record::find(std::string_view name) const {
    return _index.find(name, _fields.size(), FieldName{this});
}

Value Record::get(std::string_view name) const {
    const auto at = find(name);
    return at ? _fields[*at].second : Value();
}

bool Record::has(std::string_view name) const noexcept { return find(name).has_value(); }

void Record::set(std::string_view name, Value v) {
    if (const auto at = find(name)) {
        _fields[*at].second = std::move(v);
        return;
    }
    _fields.emplace_back(std::string(name), std::move(v));
    _index.appended(_fields.size(), FieldName{this});
}

bool Record::remove(std::string_view name) {
    const auto at = find(name);
    if (!at) return false;
    _fields.erase(_fields.begin() + static_cast<std::ptrdiff_t>(*at));
    // Erasing field 1 of 4 moves fields 2 and 3 to positions 1 and 2, so the index is built again
    // from the shifted vector.
    _index.rebuild(_fields.size(), FieldName{this});
    return true;
}

std::string Record::toString() const {
    std::string s = "{ ";
    bool first = true;
    for (const auto& f : _fields) {
        if (!first) s += ", ";
        first = false;
        s += f.first + " : ";
        // A record that contains itself prints its name, not a stack overflow.
        s += f.second.objectPtr() == this ? std::string("<self>") : f.second.toString();
    }
    s += first ? "}" : " }";
    return s;
}

Value Array::get(int32_t i) const {
    if (i < 0 || i >= length()) return Value();
    return items[static_cast<size_t>(i)];
}

void Array::set(int32_t i, Value v) {
    if (i < 0) throw Error("Array index " + std::to_string(i) + " is negative");
    // Setting index 5 in a list of 2 makes the length 6, with 2 to 4 left null.
    if (i >= length()) items.resize(static_cast<size_t>(i) + 1);
    items[static_cast<size_t>(i)] = std::move(v);
}

std::string Array::toString() const {
    std::string s = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += ",";
        s += items[i].objectPtr() == this ? std::string("<self>") : items[i].toString();
    }
    return s + "]";
}

Value Function::call(std::span<const Value> args) const {
    // Calling an empty std::function would throw, so an empty body answers null instead.
    if (!_body) return Value();
    // The body may drop the last reference to its function (a record field
    // that replaces its own callback).
    Ref<const Function> keep(this);
    return _body(args);
}

}  // namespace core
