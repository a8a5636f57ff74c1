#pragma once
// A function value: the engine's callable that can be stored, compared and
// called later (signal listeners, timer completions, point callbacks, group
// visitors and comparators).
//
// Three kinds, and when two of them are the same function value:
// - a plain function, FunctionValue<S>::function<&f>(): the same function is
//   the same value;
// - a method bound to its object, FunctionValue<S>::method<&C::m>(object): the
//   same method of the same object is the same value, however often it is
//   bound; the object is held weakly, so a listener never keeps its receiver
//   alive, and calling the value after the receiver is gone does nothing;
// - a closure (any other callable, usually a lambda): each construction is
//   its own value; copies of it compare equal.
//
// Calling a null function value raises core::Error. A call allocates nothing.
// A call keeps what it runs alive until it returns (the closure, or the bound
// method's receiver), so the callee may drop the value that holds it.
// A bound method whose parameters are not the value's argument types gets its
// arguments converted through core::ValueConv (so a signal handler may take
// Ints where the signal passes core::Values).

#include <cstddef>
#include <type_traits>
#include <utility>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "core/Object.h"

namespace orb::util {

template <class Signature>
class FunctionValue;

template <class R, class... A>
class FunctionValue<R(A...)> {
public:
    FunctionValue() noexcept = default;
    FunctionValue(std::nullptr_t) noexcept {}

    // A closure over any callable (not a FunctionValue, not a plain function
    // pointer: those have kinds of their own).
    template <class F, class D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, FunctionValue> && !std::is_pointer_v<D> &&
                                   !std::is_null_pointer_v<D> && std::is_invocable_v<D&, A...>,
                               int> = 0>
    FunctionValue(F&& f) {
        auto holder = core::make<Closure<D>>(std::forward<F>(f));
        _identity = holder.get();
        _closure = std::move(holder);
        _thunk = &closureThunk<D>;
    }

    // A plain function pointer given directly is that function.
    template <class R2, class... P>
    FunctionValue(R2 (*fn)(P...)) {
        if (!fn) return;
        _identity = reinterpret_cast<const void*>(fn);
        _thunk = &pointerThunk<R2, P...>;
    }

    template <auto Fn>
    static FunctionValue function() {
        return FunctionValue(Fn);
    }

    template <auto Method, class C>
    static FunctionValue method(C* receiver) {
        static_assert(std::is_base_of_v<core::Object, C>, "a bound method needs an engine object as receiver");
        FunctionValue v;
        if (!receiver) return v;
        v._identity = static_cast<const core::Object*>(receiver);
        v._receiver = static_cast<core::Object*>(receiver);
        v._thunk = &methodThunk<Method, C>;
        return v;
    }
    template <auto Method, class C>
    static FunctionValue method(const core::Ref<C>& receiver) {
        return method<Method>(receiver.get());
    }

    explicit operator bool() const noexcept { return _thunk != nullptr; }
    bool operator==(const FunctionValue& o) const noexcept { return _thunk == o._thunk && _identity == o._identity; }
    bool operator==(std::nullptr_t) const noexcept { return _thunk == nullptr; }

    R operator()(A... args) const {
        if (!_thunk) throw core::Error("Cannot call a null function value");
        return _thunk(*this, std::forward<A>(args)...);
    }

private:
    using Thunk = R (*)(const FunctionValue&, A...);

    template <class F>
    struct Closure final : core::Object {
        template <class G>
        explicit Closure(G&& g) : fn(std::forward<G>(g)) {}
        F fn;
    };

    template <class P, class Arg>
    static decltype(auto) adapt(Arg&& a) {
        if constexpr (std::is_convertible_v<Arg&&, P>) {
            return std::forward<Arg>(a);
        } else {
            return core::ValueConv<std::decay_t<P>>::from(a);
        }
    }

    template <class Call>
    static R finish(Call&& call) {
        if constexpr (std::is_void_v<R>) {
            call();
        } else {
            return static_cast<R>(call());
        }
    }

    template <class D>
    static R closureThunk(const FunctionValue& self, A... args) {
        // The call may drop the value that holds the closure (a listener that
        // removes itself, a completion that replaces itself): the closure and
        // its captures must last until it returns.
        core::Ref<core::Object> keep(self._closure);
        auto& fn = static_cast<Closure<D>*>(keep.get())->fn;
        return finish([&]() -> decltype(auto) { return fn(std::forward<A>(args)...); });
    }

    template <class R2, class... P>
    static R pointerThunk(const FunctionValue& self, A... args) {
        static_assert(sizeof...(P) == sizeof...(A), "a function value's function takes its arguments");
        auto fn = reinterpret_cast<R2 (*)(P...)>(const_cast<void*>(self._identity));
        return finish([&]() -> decltype(auto) { return fn(adapt<P>(std::forward<A>(args))...); });
    }

    template <auto Method, class C>
    static R methodThunk(const FunctionValue& self, A... args) {
        auto* object = static_cast<C*>(self._receiver.get());
        if (!object) {
            // The receiver is gone: the bound method has nothing to run on.
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        core::Ref<core::Object> keep(self._receiver.get());  // the call may drop the last other reference
        return callMethod(object, Method, std::forward<A>(args)...);
    }
    template <class C, class M, class R2, class... P>
    static R callMethodImpl(C* object, M method, A... args) {
        static_assert(sizeof...(P) == sizeof...(A), "a bound method takes the function value's arguments");
        return finish([&]() -> decltype(auto) { return (object->*method)(adapt<P>(std::forward<A>(args))...); });
    }
    template <class C, class K, class R2, class... P>
    static R callMethod(C* object, R2 (K::*method)(P...), A... args) {
        return callMethodImpl<C, decltype(method), R2, P...>(object, method, std::forward<A>(args)...);
    }
    template <class C, class K, class R2, class... P>
    static R callMethod(C* object, R2 (K::*method)(P...) const, A... args) {
        return callMethodImpl<C, decltype(method), R2, P...>(object, method, std::forward<A>(args)...);
    }

    Thunk _thunk = nullptr;
    const void* _identity = nullptr;
    core::WeakRef<core::Object> _receiver;
    core::Ref<core::Object> _closure;
};

}  // namespace orb::util
