#pragma once
// A list of shapes (rigid::util::TypedList): a body's shapes, the shapes that
// use a material, filter or fluid properties, or a list of the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/shape/Shape.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::shape {

class ShapeList;
class ShapeIterator;

struct ShapeListTraits {
    using View = rigid_impl::util::RI_ShapeList;
    using List = ShapeList;
    using Iterator = ShapeIterator;
    static constexpr const char* name = "ShapeList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Shape> toPublic(rigid_impl::shape::RI_Shape* s) { return s->wrapper(); }
    static rigid_impl::shape::RI_Shape* toInternal(Shape* s) { return s->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(ShapeList, ShapeIterator, ShapeListTraits)

}  // namespace rigid::shape
