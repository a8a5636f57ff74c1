#include "rigid/shape/ShapeType.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::shape {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const ShapeType::Value kShapeTypeValues[] = {
    {&RI_Flags::ShapeType_CIRCLE, "CIRCLE"},
    {&RI_Flags::ShapeType_POLYGON, "POLYGON"},
};
}  // namespace

core::Ref<ShapeType> ShapeType::get_CIRCLE() { return shared(RI_Flags::ShapeType_CIRCLE); }
core::Ref<ShapeType> ShapeType::get_POLYGON() { return shared(RI_Flags::ShapeType_POLYGON); }

std::string ShapeType::toString() const { return nameAmong(kShapeTypeValues); }

}  // namespace rigid::shape

CORE_DEFINE_CLASS(rigid::shape::ShapeType, "rigid.shape.ShapeType", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::shape::ShapeType)
