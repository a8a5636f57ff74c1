#pragma once
// The kind of a shape.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::shape {

class ShapeType : public rigid::util::SharedEnumeration<ShapeType> {
    CORE_CLASS(ShapeType)
public:
    ShapeType() = default;

    static core::Ref<ShapeType> get_CIRCLE();
    static core::Ref<ShapeType> get_POLYGON();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::shape
