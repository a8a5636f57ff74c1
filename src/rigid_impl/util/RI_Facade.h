#pragma once
// How the internals make and reach public objects.
//
// Internal records hand out public twins lazily (a vector's `wrapper`, a box's
// corner views, a list view's public list), detach them (`free`), pool them
// and make the shared enumeration values. The public classes live in the layer
// above, whose code the internal library must not depend on when it is
// linked. So:
//  - the fields of a public object that the internals read and write (its
//    twin `ri_inner`, a pooled value's `ri_pool`) are declared in a template
//    base of the public class, RI_Facade or RI_PooledFacade. The identity of a
//    template base comes with every use of it, so internal code touching these
//    members compiles and links against the internal library alone, the
//    sanitizer's type checks included;
//  - a public object is made through RI_Maker<Class>::make, the class's
//    default constructor, which the public class's source installs when the
//    program starts (RI_FACADE_MAKER). Every public class the internals make
//    (values, lists, enumerations) is made this way.

#include <string>
#include <utility>

#include "RI_Startup.h"
#include "core/Error.h"
#include "core/Object.h"

namespace rigid_impl::util {

template <class Self>
class RI_Maker {
public:
    // The public class's default constructor; null until its source installed it.
    static inline core::Ref<Self> (*ri_make)() = nullptr;

    // A new public object made with its default arguments. Raises core::Error
    // when the public class is not part of the program.
    static core::Ref<Self> make(const char* className) {
        if (!ri_make)
            throw core::Error(std::string("Error: The public class ") + className + " is not linked into this program");
        return ri_make();
    }

    // The public object of an internal record (its `wrapper`): the one it has,
    // or, for a record the engine made first, a new public object whose own
    // fresh twin goes straight back through `giveBackOwn`, bound to `twin`
    // both ways.
    template <class Twin, class GiveBack>
    static core::Ref<Self> wrap(Twin* twin, const char* className, GiveBack giveBackOwn) {
        if (twin->outer) return core::Ref<Self>(twin->outer);
        core::Ref<Self> made = make(className);
        twin->outer = made.get();
        core::Ref<Twin> own = std::move(made->ri_inner);
        giveBackOwn(own);
        made->ri_inner = core::Ref<Twin>(twin);
        return made;
    }

    // Unbinds a record from its public object, as a record's `free` does
    // before the record goes back to its pool: the public object is left
    // without a twin.
    template <class Twin>
    static void unbind(Twin* twin) noexcept {
        if (!twin->outer) return;
        twin->outer->ri_inner = nullptr;
        twin->outer = nullptr;
    }
};

template <class Twin, class Self>
class RI_Facade : public core::Object {
public:
    // The internal twin; null while a pooled value lies in its pool.
    core::Ref<Twin> ri_inner;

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

}  // namespace rigid_impl::util

// Installs a public class's default constructor as its maker, in its source.
#define RI_FACADE_MAKER(Cls) \
    RI_AT_STARTUP(::rigid_impl::util::RI_Maker<Cls>::ri_make = []() -> ::core::Ref<Cls> { return ::core::make<Cls>(); })
