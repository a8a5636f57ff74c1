#pragma once
// How the mass that gravity acts on is found: the body's mass (DEFAULT), as
// set (FIXED) or the mass times a scale (SCALED).
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::phys {

class GravMassMode : public rigid::util::SharedEnumeration<GravMassMode> {
    CORE_CLASS(GravMassMode)
public:
    GravMassMode() = default;

    static core::Ref<GravMassMode> get_DEFAULT();
    static core::Ref<GravMassMode> get_FIXED();
    static core::Ref<GravMassMode> get_SCALED();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::phys
