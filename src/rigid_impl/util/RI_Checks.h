#pragma once
// The checks that the public operations make on a program's arguments before
// the engine's steps would turn them into a crash or spread them through a
// world: a null where an object is needed, and a NaN or an infinity where
// the world needs a number it can integrate.

#include <cmath>
#include <string>

#include "core/Error.h"
#include "core/Object.h"

namespace rigid_impl::util {

[[noreturn]] inline void ri_refuseNonFinite(const char* what) {
    throw core::Error(std::string("Error: ") + what + " cannot be NaN or infinite");
}

inline void ri_requireFinite(double v, const char* what) {
    if (!std::isfinite(v)) ri_refuseNonFinite(what);
}

template <class T>
void ri_requireArgument(const core::Ref<T>& value, const char* what) {
    if (!value) throw core::Error(std::string("Error: ") + what + " needs an object, not null");
}

}  // namespace rigid_impl::util
