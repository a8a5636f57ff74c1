/*
 * Converts dynamic values to plain types and text, and compares them, by switching on the type the
 * variant holds. That type is the variant's index cast to the enum, so both must list their
 * alternatives in the same order: a mismatch would make std::get throw, which ends the program
 * inside the noexcept methods. Text and numbers turn into each other through the number helpers,
 * while objects give their own text.
 */
#include "core/Value.h"

#include <cmath>

#include "core/Number.h"

namespace core {

bool Value::asBool() const noexcept {
    switch (type()) {
        case Type::Null:
            return false;
        case Type::Bool:
            return std::get<bool>(_v);
        case Type::Int:
            return std::get<int32_t>(_v) != 0;
        case Type::Float: {
            double f = std::get<double>(_v);
            // NaN differs from 0, so without its own test it would read as true.
            return f != 0 && !std::isnan(f);
        }
        case Type::String:
            return !std::get<std::string>(_v).empty();
        case Type::Object:
            return true;
    }
    return false;
}

int32_t Value::asInt() const noexcept {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1 : 0;
        case Type::Int:
            return std::get<int32_t>(_v);
        case Type::Float:
            return floatToInt(std::get<double>(_v));
        case Type::String:
            return parseInt(std::get<std::string>(_v));
        default:
            return 0;
    }
}

double Value::asFloat() const noexcept {
    switch (type()) {
        case Type::Bool:
            return std::get<bool>(_v) ? 1.0 : 0.0;
        case Type::Int:
            return std::get<int32_t>(_v);
        case Type::Float:
            return std::get<double>(_v);
        case Type::String:
            return parseFloat(std::get<std::string>(_v));
        case Type::Object:
            return std::nan("");
        default:
            return 0.0;
    }
}

std::string Value::asString() const { return toString(); }

// Lends the pointer without handing out a reference; a value of another type gives null.
Object* Value::objectPtr() const noexcept {
    auto* r = std::get_if<Ref<Object>>(&_v);
    return r ? r->get() : nullptr;
}

std::string Value::toString() const {
    switch (type()) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return std::get<bool>(_v) ? "true" : "false";
        case Type::Int:
            return formatInt(std::get<int32_t>(_v));
        case Type::Float:
            return formatFloat(std::get<double>(_v));
        case Type::String:
            return std::get<std::string>(_v);
        case Type::Object:
            // fromObject stores a null pointer as Null, so a value built from one is answered
            // above.
            return std::get<Ref<Object>>(_v)->toString();
    }
    return "null";
}

bool Value::operator==(const Value& o) const noexcept {
    // Int 1 equals Float 1.0, since a double holds each 32-bit integer exactly. Bool is not a
    // number here, so true differs from 1, and NaN differs from itself.
    if (isNumber() && o.isNumber()) {
        if (isInt() && o.isInt()) return std::get<int32_t>(_v) == std::get<int32_t>(o._v);
        return asFloat() == o.asFloat();
    }
    if (type() != o.type()) return false;
    switch (type()) {
        case Type::Null:
            return true;
        case Type::Bool:
            return std::get<bool>(_v) == std::get<bool>(o._v);
        case Type::String:
            return std::get<std::string>(_v) == std::get<std::string>(o._v);
        case Type::Object:
            return objectPtr() == o.objectPtr();
        default:
            return false;
    }
}

}  // namespace core
