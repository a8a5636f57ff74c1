#pragma once
// A hook that an owner installs on a record it lends to the public layer: a
// plain function pointer plus a context pointer.
//
// Vector and box hooks run on every public read of a component, so they must
// not allocate or copy closures. The context is not owned: an owner that
// installs a hook on a record that may outlive it clears the hook when it goes
// away (see RI_AABB's destructor).

#include <cstddef>

namespace rigid_impl::geom {

template <class Sig>
class RI_Hook;

template <class R, class... A>
class RI_Hook<R(A...)> {
public:
    using Fn = R (*)(void* context, A... args);

    RI_Hook() noexcept = default;
    RI_Hook(std::nullptr_t) noexcept {}
    RI_Hook(Fn fn, void* context) noexcept : _fn(fn), _context(context) {}

    // A hook that calls `Method` on `self`.
    template <auto Method, class C>
    static RI_Hook bind(C* self) noexcept {
        return RI_Hook([](void* c, A... args) -> R { return (static_cast<C*>(c)->*Method)(args...); }, self);
    }

    explicit operator bool() const noexcept { return _fn != nullptr; }
    R operator()(A... args) const { return _fn(_context, args...); }

    void* context() const noexcept { return _context; }
    bool operator==(const RI_Hook& o) const noexcept = default;
    bool operator==(std::nullptr_t) const noexcept { return _fn == nullptr; }

private:
    Fn _fn = nullptr;
    void* _context = nullptr;
};

}  // namespace rigid_impl::geom
