#pragma once
// A dynamic value: null, Bool, Int (32-bit), Float (double), String or an
// object reference. Lists and records are objects (core::Array, core::Record),
// so a Value that holds one shares it, as the engine's dynamic code expects.

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "core/Object.h"

namespace core {

class Value {
public:
    enum class Type : uint8_t { Null, Bool, Int, Float, String, Object };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool b) : _v(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) : _v(static_cast<int32_t>(static_cast<int64_t>(i))) {}
    template <class F, std::enable_if_t<std::is_floating_point_v<F>, int> = 0>
    Value(F f) : _v(static_cast<double>(f)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string_view s) : _v(std::string(s)) {}
    template <class T>
    Value(const Ref<T>& o) : Value(static_cast<Object*>(o.get())) {}
    Value(Object* o) : _v(fromObject(o)) {}

    Type type() const noexcept { return static_cast<Type>(_v.index()); }
    bool isNull() const noexcept { return type() == Type::Null; }
    bool isBool() const noexcept { return type() == Type::Bool; }
    bool isInt() const noexcept { return type() == Type::Int; }
    bool isFloat() const noexcept { return type() == Type::Float; }
    bool isNumber() const noexcept { return isInt() || isFloat(); }
    bool isString() const noexcept { return type() == Type::String; }
    bool isObject() const noexcept { return type() == Type::Object; }

    // Conversions are lenient (null reads as false, 0 or ""), so dynamic code
    // that sets a property from a loosely typed value keeps going.
    bool asBool() const noexcept;
    int32_t asInt() const noexcept;  // Float through core::floatToInt
    double asFloat() const noexcept;
    std::string asString() const;  // same as toString
    const std::string* stringPtr() const noexcept { return std::get_if<std::string>(&_v); }
    Object* objectPtr() const noexcept;
    Ref<Object> asObject() const { return Ref<Object>(objectPtr()); }
    template <class T>
    Ref<T> as() const {
        return Ref<T>(dynamic_cast<T*>(objectPtr()));
    }

    // The system's text of a value: "null", "true", Ints in decimal, Floats as
    // core::formatFloat, strings as they are, objects through toString.
    std::string toString() const;

    // Numbers compare by value across Int and Float; strings by content;
    // objects by identity.
    bool operator==(const Value& o) const noexcept;

private:
    using Storage = std::variant<std::monostate, bool, int32_t, double, std::string, Ref<Object>>;
    static Storage fromObject(Object* o) { return o ? Storage(Ref<Object>(o)) : Storage(); }

    std::variant<std::monostate, bool, int32_t, double, std::string, Ref<Object>> _v;
};

}  // namespace core
