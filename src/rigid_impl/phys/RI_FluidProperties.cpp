/*
 * Holds the viscosity, density and own gravity that shapes share as fluid properties, and passes
 * changes on to those shapes. A program's write to the gravity vector arrives in
 * gravity_invalidate, which stores the numbers and then notifies the listed shapes; a read runs
 * gravity_validate, which copies the stored numbers back into the vector. Both hooks exist only
 * after getgravity has bound them. Records are taken from a free list and return to it through
 * giveBack.
 */
#include "rigid_impl/phys/RI_FluidProperties.h"

#include "rigid/geom/Vec2.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::phys {

core::Ref<RI_FluidProperties> RI_FluidProperties::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_FluidProperties::clearPool>()))

RI_FluidProperties::RI_FluidProperties() : shapes(core::make<util::RIList_RI_Shape>()) {}

RI_FluidProperties::~RI_FluidProperties() {
    // The program may keep the gravity vector after the record is gone.
    if (wrap_gravity && wrap_gravity->ri_inner) {
        // Both hooks are bound to this record's address, so a vector that outlives the record
        // would otherwise call into a destroyed object.
        wrap_gravity->ri_inner->_validate = nullptr;
        wrap_gravity->ri_inner->_invalidate = nullptr;
    }
    util::ri_dropChain(next);
}

core::Ref<RI_FluidProperties> RI_FluidProperties::take() { return util::ri_takeFree(ri_pool); }

void RI_FluidProperties::giveBack(const core::Ref<RI_FluidProperties>& f) {
    // Unbinding comes first, so that a record waiting in the pool is no longer tied to a public
    // object when take hands it out again.
    f->free();
    util::ri_pushFree(ri_pool, f);
}

void RI_FluidProperties::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<rigid::phys::FluidProperties> RI_FluidProperties::wrapper() {
    return util::RI_Maker<rigid::phys::FluidProperties>::wrap(this, "rigid.phys.FluidProperties",
                                                              &RI_FluidProperties::giveBack);
}

void RI_FluidProperties::free() { util::RI_Maker<rigid::phys::FluidProperties>::unbind(this); }

void RI_FluidProperties::feature_cons() { shapes = core::make<util::RIList_RI_Shape>(); }

// The shape keeps its node while these are its fluid properties.
void RI_FluidProperties::addShape(shape::RI_Shape* s) {
    shapes->addKept(s, s->fluidProperties.get() == this, s->fluidNode);
}

void RI_FluidProperties::remShape(shape::RI_Shape* s) {
    shapes->removeKept(s, s->fluidProperties.get() == this, s->fluidNode);
}

core::Ref<RI_FluidProperties> RI_FluidProperties::copy() const {
    core::Ref<RI_FluidProperties> f = take();
    f->viscosity = viscosity;
    f->density = density;
    return f;
}

void RI_FluidProperties::gravity_invalidate(geom::RI_Vec2* v) {
    // The numbers are stored before the shapes are told, so whatever reacts to the notice finds
    // the new gravity. A write of (0, 300) leaves gravityx 0 and gravityy 300.
    gravityx = v->x;
    gravityy = v->y;
    invalidate();
}

void RI_FluidProperties::gravity_validate() {
    geom::RI_Vec2& t = *wrap_gravity->ri_inner;
    t.x = gravityx;
    t.y = gravityy;
}

// Must not run while a vector is already set: the old one would keep hooks to this record, and the
// destructor clears only those of the current vector.
void RI_FluidProperties::getgravity() {
    wrap_gravity = geom::RI_Vec2::takePublic(gravityx, gravityy, false);
    geom::RI_Vec2& t = *wrap_gravity->ri_inner;
    t.weak = false;
    t._inuse = true;
    t._invalidate = util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_FluidProperties::gravity_invalidate>(this);
    t._validate = util::RI_Fn<void()>::bind<&RI_FluidProperties::gravity_validate>(this);
}

void RI_FluidProperties::invalidate() {
    // The next node is read after the call, so a shape has to stay in the list while it is being
    // notified.
    for (auto* node = shapes->head; node; node = node->next) node->elt->invalidate_fluidprops();
}

}  // namespace rigid_impl::phys

CORE_DEFINE_CLASS(rigid_impl::phys::RI_FluidProperties, "rigid_impl.phys.RI_FluidProperties", core::Object,
                  [](core::ClassInfo& c) {
                      using T = rigid_impl::phys::RI_FluidProperties;
                      c.field("viscosity", &T::viscosity);
                      c.field("density", &T::density);
                      c.field("gravityx", &T::gravityx);
                      c.field("gravityy", &T::gravityy);
                      c.field("shapes", &T::shapes);
                  })
