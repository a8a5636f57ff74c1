#pragma once
// A hook: a plain function pointer plus the context it runs on.
//
// The physics engine stores many small callbacks (a set's order, a list
// view's adder, a pool's drain). They sit on hot paths, so they are a pair of
// pointers rather than a std::function: copying one never allocates and
// calling one is a single indirect call. The context is a raw pointer: the
// code that installs a hook clears it before its context goes away.

#include <cstddef>
#include <utility>

namespace rigid_impl::util {

template <class Sig>
class RI_Fn;

template <class R, class... A>
class RI_Fn<R(A...)> {
public:
    using Raw = R (*)(void*, A...);

    constexpr RI_Fn() noexcept = default;
    constexpr RI_Fn(std::nullptr_t) noexcept {}
    constexpr RI_Fn(Raw fn, void* ctx) noexcept : _fn(fn), _ctx(ctx) {}

    // A free or static function R f(A...).
    template <auto F>
    static constexpr RI_Fn of() noexcept {
        return RI_Fn([](void*, A... a) -> R { return F(std::forward<A>(a)...); }, nullptr);
    }
    // A member function bound to its object: (obj->*M)(A...).
    template <auto M, class C>
    static constexpr RI_Fn bind(C* obj) noexcept {
        return RI_Fn([](void* c, A... a) -> R { return (static_cast<C*>(c)->*M)(std::forward<A>(a)...); }, obj);
    }
    // Any callable object that outlives the hook (a test's lambda, a functor
    // kept by the owner); only its address is stored.
    template <class F>
    static RI_Fn ref(F& callable) noexcept {
        return RI_Fn([](void* c, A... a) -> R { return (*static_cast<F*>(c))(std::forward<A>(a)...); }, &callable);
    }

    R operator()(A... a) const { return _fn(_ctx, std::forward<A>(a)...); }
    explicit operator bool() const noexcept { return _fn != nullptr; }
    bool operator==(const RI_Fn& o) const noexcept { return _fn == o._fn && _ctx == o._ctx; }
    bool operator==(std::nullptr_t) const noexcept { return _fn == nullptr; }

    void* context() const noexcept { return _ctx; }

private:
    Raw _fn = nullptr;
    void* _ctx = nullptr;
};

}  // namespace rigid_impl::util
