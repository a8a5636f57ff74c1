#pragma once
// How a body's moment of inertia is found: from its shapes (DEFAULT) or as set
// (FIXED).
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::phys {

class InertiaMode : public rigid::util::SharedEnumeration<InertiaMode> {
    CORE_CLASS(InertiaMode)
public:
    InertiaMode() = default;

    static core::Ref<InertiaMode> get_DEFAULT();
    static core::Ref<InertiaMode> get_FIXED();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::phys
