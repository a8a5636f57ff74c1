/*
 * Holds the friction, density and elasticity values that shapes share as a material, and notifies
 * those shapes on request. Writing values and telling the shapes are separate steps: set only
 * assigns numbers, and invalidate walks the list of shapes. Pooled records pass through take and
 * giveBack, while copy makes a new record without using the pool.
 */
#include "rigid_impl/phys/RI_Material.h"

#include "rigid/phys/Material.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::phys {

core::Ref<RI_Material> RI_Material::ri_pool;

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_Material::clearPool>()))

RI_Material::RI_Material() : shapes(core::make<util::RIList_RI_Shape>()) {}

RI_Material::~RI_Material() { util::ri_dropChain(next); }

core::Ref<RI_Material> RI_Material::take() { return util::ri_takeFree(ri_pool); }

void RI_Material::giveBack(const core::Ref<RI_Material>& m) {
    // The public object is unbound before the record joins the free list, since take may soon hand
    // the same record to a new user.
    m->free();
    util::ri_pushFree(ri_pool, m);
}

void RI_Material::clearPool() { util::ri_drainFreeList(ri_pool); }

core::Ref<rigid::phys::Material> RI_Material::wrapper() {
    return util::RI_Maker<rigid::phys::Material>::wrap(this, "rigid.phys.Material", &RI_Material::giveBack);
}

void RI_Material::free() { util::RI_Maker<rigid::phys::Material>::unbind(this); }

void RI_Material::feature_cons() { shapes = core::make<util::RIList_RI_Shape>(); }

// The shape keeps its node while this is its material.
void RI_Material::addShape(shape::RI_Shape* s) { shapes->addKept(s, s->material.get() == this, s->materialNode); }

void RI_Material::remShape(shape::RI_Shape* s) { shapes->removeKept(s, s->material.get() == this, s->materialNode); }

core::Ref<RI_Material> RI_Material::copy() const {
    auto m = core::make<RI_Material>();
    // Only the coefficients are carried over. The copy starts with an empty shape list, so shapes
    // that use the original stay with it.
    m->set(*this);
    return m;
}

void RI_Material::set(const RI_Material& m) {
    dynamicFriction = m.dynamicFriction;
    staticFriction = m.staticFriction;
    density = m.density;
    elasticity = m.elasticity;
    rollingFriction = m.rollingFriction;
}

void RI_Material::invalidate(int32_t flags) {
    // The flags reach each shape unchanged. The walk reads `next` after the call, so
    // invalidate_material must not take the shape out of this list.
    for (auto* node = shapes->head; node; node = node->next) node->elt->invalidate_material(flags);
}

}  // namespace rigid_impl::phys

CORE_DEFINE_CLASS(rigid_impl::phys::RI_Material, "rigid_impl.phys.RI_Material", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::phys::RI_Material;
    c.field("dynamicFriction", &T::dynamicFriction);
    c.field("staticFriction", &T::staticFriction);
    c.field("density", &T::density);
    c.field("elasticity", &T::elasticity);
    c.field("rollingFriction", &T::rollingFriction);
    c.field("shapes", &T::shapes);
})
