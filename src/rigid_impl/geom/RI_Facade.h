#pragma once
// The fields of a public object that the internals read and write, declared in
// a template base of the public class.
//
// Internal records hand out public twins lazily (a vector's `wrapper`, a box's
// corner views), detach them (`free`) and pool them. The public classes live
// in the layer above, whose code the internals must not depend on when they
// are linked: so the internals touch a public object only through the members
// declared here. This base's identity (typeinfo) comes with every use of the
// template, so internal code compiled against it needs nothing of the public
// library, and the sanitizer's type checks on these members resolve here too.
//
// Construction goes the same way: the public class installs `ri_make` (its
// default constructor) when the program starts, and the internals call it.

#include <string>

#include "core/Error.h"
#include "core/Object.h"

namespace rigid_impl::geom {

template <class Twin, class Self>
class RI_Facade : public core::Object {
public:
    // The internal twin; null while a pooled value lies in its pool.
    core::Ref<Twin> ri_inner;

    // Makes a public object with its default arguments; set by the public
    // class's source at start-up.
    static inline core::Ref<Self> (*ri_make)() = nullptr;

    static core::Ref<Self> ri_makeOuter(const char* className) {
        if (!ri_make)
            throw core::Error(std::string("Error: the public class ") + className + " is not linked into this program");
        return ri_make();
    }

protected:
    RI_Facade() = default;
};

// A public value recycled through a free list threaded through `ri_pool`.
template <class Twin, class Self>
class RI_PooledFacade : public RI_Facade<Twin, Self> {
public:
    // The next free object while this one is pooled; null while in use.
    Self* ri_pool = nullptr;

protected:
    RI_PooledFacade() = default;
};

}  // namespace rigid_impl::geom

// Installs a public class's default constructor as its maker for the internals.
#define RI_FACADE_CONCAT_INNER_(a, b) a##b
#define RI_FACADE_CONCAT_(a, b) RI_FACADE_CONCAT_INNER_(a, b)
#define RI_FACADE_MAKER(Cls)                                                                \
    namespace {                                                                             \
    [[maybe_unused]] const bool RI_FACADE_CONCAT_(riFacadeMaker_, __COUNTER__) = [] {       \
        Cls::ri_make = []() -> ::core::Ref<Cls> { return ::core::make<Cls>(); };             \
        return true;                                                                        \
    }();                                                                                    \
    }
