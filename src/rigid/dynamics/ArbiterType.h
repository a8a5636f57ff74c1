#pragma once
// Which kind an arbiter is: a collision, a sensor or a fluid interaction.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::dynamics {

class ArbiterType : public rigid::util::SharedEnumeration<ArbiterType> {
    CORE_CLASS(ArbiterType)
public:
    ArbiterType() = default;

    static core::Ref<ArbiterType> get_COLLISION();
    static core::Ref<ArbiterType> get_SENSOR();
    static core::Ref<ArbiterType> get_FLUID();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::dynamics
