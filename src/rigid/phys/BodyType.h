#pragma once
// A body's type: whether it is moved by the world (DYNAMIC), by the program
// (KINEMATIC) or never (STATIC).
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::phys {

class BodyType : public rigid::util::SharedEnumeration<BodyType> {
    CORE_CLASS(BodyType)
public:
    BodyType() = default;

    static core::Ref<BodyType> get_STATIC();
    static core::Ref<BodyType> get_DYNAMIC();
    static core::Ref<BodyType> get_KINEMATIC();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::phys
