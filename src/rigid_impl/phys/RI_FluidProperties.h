#pragma once
// The internal record behind a public rigid::phys::FluidProperties: the
// density and viscosity of a shape that acts as a fluid, and an optional
// gravity of its own for the buoyancy computed against it.
//
// Shared by any number of shapes (a shape's `fluidProperties`); it lists the
// shapes that use it and are in a space and wakes those that act as fluids
// when a value changes. The record has a gravity of its own exactly while
// `wrap_gravity` is set: a live public vector whose hooks read and write
// `gravityx`, `gravityy`. The density is stored as the public density
// divided by 1000.
//
// Ownership: records are recycled through `ri_pool`, threaded through `next`.
// The record owns its list of shapes, its public view of it and its gravity
// vector (whose hooks it clears when it goes). `outer` is a back pointer to
// the public object, cleared by `free` and by the public object's destructor.

#include "../util/RIList.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::geom {
class RI_Vec2;
}

namespace rigid_impl::phys {

class RI_FluidProperties : public core::Object {
    CORE_CLASS(RI_FluidProperties)
public:
    RI_FluidProperties();
    ~RI_FluidProperties() override;

    core::Ref<RI_FluidProperties> next;
    core::Ref<core::Record> userData;
    rigid::phys::FluidProperties* outer = nullptr;
    core::Ref<util::RIList_RI_Shape> shapes;
    core::Ref<rigid::shape::ShapeList> wrap_shapes;
    double viscosity = 1;
    double density = 1;
    double gravityx = 0;
    double gravityy = 0;
    core::Ref<rigid::geom::Vec2> wrap_gravity;

    static core::Ref<RI_FluidProperties> ri_pool;

    static core::Ref<RI_FluidProperties> take();
    static void giveBack(const core::Ref<RI_FluidProperties>& f);
    static void clearPool();

    // The public object, made on first use with the public defaults and bound
    // to this record (whose values stay as they are).
    core::Ref<rigid::phys::FluidProperties> wrapper();
    void free();
    void alloc() {}
    void feature_cons();
    void addShape(shape::RI_Shape* s);
    void remShape(shape::RI_Shape* s);
    // A record from the pool (or new) with this viscosity and density only.
    core::Ref<RI_FluidProperties> copy() const;
    // The hooks of the gravity vector: a write of the program's goes into
    // `gravityx`, `gravityy` and tells the shapes; a read shows them.
    void gravity_invalidate(geom::RI_Vec2* v);
    void gravity_validate();
    // Gives the record a gravity vector of its own, at (gravityx, gravityy);
    // only while it has none.
    void getgravity();
    // Wakes every listed shape that acts as a fluid.
    void invalidate();
};

}  // namespace rigid_impl::phys
