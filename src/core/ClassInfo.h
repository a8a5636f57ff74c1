#pragma once
// Reflection: a registry of classes under dotted names ("orb.OrbSprite"), each
// with a factory (for classes made from a class value with no arguments) and
// its properties and methods by name (for code that sets or calls members by
// name: a group's setAll/callAll, tween targets, option records).
//
// A class takes part by putting CORE_CLASS(Name) in its body and
// CORE_DEFINE_CLASS(Name, "dotted.name", Parent, describe) in its source file,
// where describe is a function (ClassInfo&) that adds the members.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Object.h"
#include "core/Value.h"

namespace core {

// Conversion of typed C++ values to and from Value, for reflected members.
template <class T, class = void>
struct ValueConv;

template <>
struct ValueConv<Value> {
    static Value to(const Value& v) { return v; }
    static Value from(const Value& v) { return v; }
};
template <>
struct ValueConv<bool> {
    static Value to(bool v) { return v; }
    static bool from(const Value& v) { return v.asBool(); }
};
template <class I>
struct ValueConv<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static Value to(I v) { return Value(v); }
    static I from(const Value& v) { return static_cast<I>(v.asInt()); }
};
template <class F>
struct ValueConv<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static Value to(F v) { return Value(static_cast<double>(v)); }
    static F from(const Value& v) { return static_cast<F>(v.asFloat()); }
};
template <>
struct ValueConv<std::string> {
    static Value to(const std::string& v) { return Value(v); }
    static std::string from(const Value& v) { return v.isNull() ? std::string() : v.toString(); }
};
template <class U>
struct ValueConv<Ref<U>> {
    static Value to(const Ref<U>& v) { return Value(v); }
    static Ref<U> from(const Value& v) { return v.template as<U>(); }
};
template <class U>
struct ValueConv<U*, std::enable_if_t<std::is_base_of_v<Object, U>>> {
    static Value to(U* v) { return Value(static_cast<Object*>(v)); }
    static U* from(const Value& v) { return dynamic_cast<U*>(v.objectPtr()); }
};

using Factory = Ref<Object> (*)();

class ClassInfo {
public:
    using Getter = std::function<Value(Object&)>;
    using Setter = std::function<void(Object&, const Value&)>;
    using Method = std::function<Value(Object&, std::span<const Value>)>;

    struct PropertyEntry {
        std::string name;
        Getter get;
        Setter set;  // empty for read-only properties
    };
    struct MethodEntry {
        std::string name;
        Method call;
    };

    ClassInfo(std::string dottedName, const ClassInfo* parent, Factory factory);
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const std::string& name() const noexcept { return _name; }
    const ClassInfo* parent() const noexcept { return _parent; }
    bool canCreate() const noexcept { return _factory != nullptr; }
    // A new instance made with no arguments; raises when the class has no
    // factory (abstract, or needs constructor arguments).
    Ref<Object> create() const;

    // Reflexive: a class is a subclass of itself.
    bool isSubclassOf(const ClassInfo& other) const noexcept;
    bool isInstance(const Object* o) const noexcept;

    ClassInfo& property(std::string name, Getter get, Setter set = {});
    ClassInfo& method(std::string name, Method call);

    // A data member as a read/write property.
    template <class C, class T>
    ClassInfo& field(std::string name, T C::*member) {
        return property(
            std::move(name), [member](Object& o) { return ValueConv<std::decay_t<T>>::to(static_cast<C&>(o).*member); },
            [member](Object& o, const Value& v) { static_cast<C&>(o).*member = ValueConv<std::decay_t<T>>::from(v); });
    }
    // A property through its accessors (get_x / set_x); the setter's result,
    // if any, is dropped.
    template <class C, class G, class S>
    ClassInfo& accessor(std::string name, G (C::*get)() const, S (C::*set)(std::decay_t<G>)) {
        return property(
            std::move(name), [get](Object& o) { return ValueConv<std::decay_t<G>>::to((static_cast<C&>(o).*get)()); },
            [set](Object& o, const Value& v) { (static_cast<C&>(o).*set)(ValueConv<std::decay_t<G>>::from(v)); });
    }
    template <class C, class G>
    ClassInfo& accessor(std::string name, G (C::*get)() const) {
        return property(std::move(name),
                        [get](Object& o) { return ValueConv<std::decay_t<G>>::to((static_cast<C&>(o).*get)()); });
    }
    // A member function callable by name with an argument list; missing
    // arguments read as null.
    template <class C, class R, class... A>
    ClassInfo& function(std::string name, R (C::*fn)(A...)) {
        return method(std::move(name), [fn](Object& o, std::span<const Value> args) {
            return invoke<R, A...>(
                args, [&](auto&&... xs) { return (static_cast<C&>(o).*fn)(std::forward<decltype(xs)>(xs)...); });
        });
    }
    template <class C, class R, class... A>
    ClassInfo& function(std::string name, R (C::*fn)(A...) const) {
        return method(std::move(name), [fn](Object& o, std::span<const Value> args) {
            return invoke<R, A...>(
                args, [&](auto&&... xs) { return (static_cast<const C&>(o).*fn)(std::forward<decltype(xs)>(xs)...); });
        });
    }

    // The class's own properties in the order they were added (the parents'
    // are theirs).
    const std::vector<PropertyEntry>& properties() const noexcept { return _properties; }
    // Lookups walk up to the parents.
    const PropertyEntry* findProperty(std::string_view name) const noexcept;
    const MethodEntry* findMethod(std::string_view name) const noexcept;

    // The class registered under a dotted name, or null.
    static const ClassInfo* find(std::string_view dottedName) noexcept;

private:
    template <class R, class... A, class Call>
    static Value invoke(std::span<const Value> args, Call&& call) {
        return invokeAt<R, A...>(args, std::forward<Call>(call), std::index_sequence_for<A...>{});
    }
    template <class R, class... A, class Call, size_t... I>
    static Value invokeAt(std::span<const Value> args, Call&& call, std::index_sequence<I...>) {
        auto arg = [&](size_t i) -> const Value& {
            static const Value none;
            return i < args.size() ? args[i] : none;
        };
        if constexpr (std::is_void_v<R>) {
            call(ValueConv<std::decay_t<A>>::from(arg(I))...);
            return Value();
        } else {
            return ValueConv<std::decay_t<R>>::to(call(ValueConv<std::decay_t<A>>::from(arg(I))...));
        }
    }

    std::string _name;
    const ClassInfo* _parent;
    Factory _factory;
    std::vector<PropertyEntry> _properties;
    std::vector<MethodEntry> _methods;
};

template <class T>
constexpr Factory factoryFor() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return []() -> Ref<Object> { return make<T>(); };
    } else {
        return nullptr;
    }
}

// By-name access on any object: reflected properties first; a core::Record
// also answers its own fields. Unknown names raise core::Error.
Value getProperty(Object& o, std::string_view name);
void setProperty(Object& o, std::string_view name, const Value& v);
bool hasProperty(Object& o, std::string_view name);
Value callMethod(Object& o, std::string_view name, std::span<const Value> args = {});

}  // namespace core

#define CORE_CLASS(Cls)                                                           \
public:                                                                           \
    static const ::core::ClassInfo& staticClass();                                \
    const ::core::ClassInfo& classInfo() const override { return staticClass(); } \
                                                                                  \
private:

#define CORE_CLASS_CONCAT_(a, b) a##b
#define CORE_CLASS_CONCAT(a, b) CORE_CLASS_CONCAT_(a, b)

// CORE_DEFINE_CLASS(Cls, "dotted.Name", Parent[, describe]): describe is a
// callable taking ClassInfo& that adds the class's own members.
#define CORE_DEFINE_CLASS(Cls, DottedName, Parent, ...)                                                                \
    const ::core::ClassInfo& Cls::staticClass() {                                                                      \
        static ::core::ClassInfo* info = [] {                                                                          \
            auto* c = new ::core::ClassInfo(DottedName, &Parent::staticClass(), ::core::factoryFor<Cls>());            \
            ::core::detail::describeWith(*c, ##__VA_ARGS__);                                                           \
            return c;                                                                                                  \
        }();                                                                                                           \
        return *info;                                                                                                  \
    }                                                                                                                  \
    namespace {                                                                                                        \
    [[maybe_unused]] const ::core::ClassInfo& CORE_CLASS_CONCAT(zvRegisteredClass_, __COUNTER__) = Cls::staticClass(); \
    }

namespace core::detail {
inline void describeWith(ClassInfo&) {}
template <class F>
void describeWith(ClassInfo& c, F&& describe) {
    describe(c);
}
}  // namespace core::detail
