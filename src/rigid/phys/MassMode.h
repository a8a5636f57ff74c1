#pragma once
// How a body's mass is found: from its shapes (DEFAULT) or as set (FIXED).
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::phys {

class MassMode : public rigid::util::SharedEnumeration<MassMode> {
    CORE_CLASS(MassMode)
public:
    MassMode() = default;

    static core::Ref<MassMode> get_DEFAULT();
    static core::Ref<MassMode> get_FIXED();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::phys
