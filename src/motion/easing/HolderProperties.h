#pragma once
// By name, an easing holder answers each of its curves twice: the property
// ("easeOut") with a new easing at every read, and its getter
// ("get_easeOut") as a method. Neither can be written.

#include <span>
#include <string>

#include "core/ClassInfo.h"
#include "motion/easing/IEasing.h"

namespace motion::easing {

inline void describeHolder(core::ClassInfo& c, const std::string& name, core::Ref<IEasing> (*getter)()) {
    c.property(name, [getter](core::Object&) { return core::Value(getter()); });
    c.method("get_" + name, [getter](core::Object&, std::span<const core::Value>) { return core::Value(getter()); });
}

}  // namespace motion::easing
