#pragma once
// The kinds of interaction a listener hears: collisions, sensing, fluid flow,
// or any of them. Internally a bit mask over the arbiter types.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::callbacks {

class InteractionType : public rigid::util::SharedEnumeration<InteractionType> {
    CORE_CLASS(InteractionType)
public:
    InteractionType() = default;

    static core::Ref<InteractionType> get_COLLISION();
    static core::Ref<InteractionType> get_SENSOR();
    static core::Ref<InteractionType> get_FLUID();
    static core::Ref<InteractionType> get_ANY();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
