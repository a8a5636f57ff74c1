#pragma once
// Registers a data member that is read directly and written through its
// virtual setter (the engine's properties: flags, coordinates, sizes), so that
// by-name writes (a group's setAll, tweens) run the setter's rules.

#include <string>
#include <type_traits>

#include "core/ClassInfo.h"

namespace orb::util {

template <class C, class T, class R>
void fieldWithSetter(core::ClassInfo& info, std::string name, T C::*field, R (C::*setter)(T)) {
    info.property(
        std::move(name), [field](core::Object& o) { return core::ValueConv<T>::to(static_cast<C&>(o).*field); },
        [setter](core::Object& o, const core::Value& v) { (static_cast<C&>(o).*setter)(core::ValueConv<T>::from(v)); });
}

}  // namespace orb::util
