#pragma once
// The winding of a polygon's vertices.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::geom {

class Winding : public rigid::util::SharedEnumeration<Winding> {
    CORE_CLASS(Winding)
public:
    Winding() = default;

    static core::Ref<Winding> get_UNDEFINED();
    static core::Ref<Winding> get_CLOCKWISE();
    static core::Ref<Winding> get_ANTICLOCKWISE();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::geom
