/*
 * Holds a fluid's density, viscosity and optional gravity in a pooled inner record, and tells that
 * record when a number changes. Density is kept inside at a thousandth of its public value, so
 * each way in divides by 1000 and each way out multiplies. The gravity vector exists only while an
 * override is set; the user data and shape list are made when first asked for.
 */
#include "rigid/phys/FluidProperties.h"

#include <cmath>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::phys {

using rigid_impl::phys::RI_FluidProperties;

// The twin comes from a pool, so both values are set through the setters, which check them and
// compare them with whatever the twin holds.
FluidProperties::FluidProperties(double density, double viscosity) : ri_inner(RI_FluidProperties::take()) {
    ri_inner->outer = this;
    set_density(density);
    set_viscosity(viscosity);
}

FluidProperties::~FluidProperties() {
    // The link is cleared only while it still names this object, so one bound later keeps its own.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<core::Record> FluidProperties::get_userData() {
    if (!ri_inner->userData) ri_inner->userData = core::make<core::Record>();
    return ri_inner->userData;
}

core::Ref<shape::ShapeList> FluidProperties::get_shapes() {
    // The view is built over the twin's own shape list once and then kept, so repeated calls
    // return the same object.
    if (!ri_inner->wrap_shapes) ri_inner->wrap_shapes = rigid_impl::util::RI_ShapeList::get(ri_inner->shapes, true);
    return ri_inner->wrap_shapes;
}

core::Ref<FluidProperties> FluidProperties::copy() {
    const RI_FluidProperties& f = *ri_inner;
    // The constructor takes the public unit, so the stored density is scaled up first: 0.002
    // inside is passed as 2 and stored as 0.002 again.
    auto made = core::make<FluidProperties>(f.density * 1000, f.viscosity);
    if (f.userData) made->ri_inner->userData = rigid_impl::phys::RI_Interactor::copyUserData(*f.userData);
    if (f.wrap_gravity) {
        // Creates the copy's own vector, which the values are then written into; sharing the
        // original's would tie the two overrides together.
        made->ri_inner->getgravity();
        const double x = f.wrap_gravity->readX();
        const double y = f.wrap_gravity->readY();
        made->ri_inner->wrap_gravity->writePair(x, y);
    }
    return made;
}

double FluidProperties::get_density() const { return ri_inner->density * 1000; }

double FluidProperties::set_density(double v) {
    rigid_impl::util::ri_requireFinite(v, "FluidProperties::density");
    RI_FluidProperties& f = *ri_inner;
    // The comparison is made in the public unit. Setting 2 stores 0.002, and an unchanged value
    // skips invalidate.
    if (v != f.density * 1000) {
        f.density = v / 1000;
        f.invalidate();
    }
    return get_density();
}

double FluidProperties::get_viscosity() const { return ri_inner->viscosity; }

double FluidProperties::set_viscosity(double v) {
    // The drag of everything in the fluid would be NaN or infinite.
    rigid_impl::util::ri_requireFinite(v, "FluidProperties::viscosity");
    RI_FluidProperties& f = *ri_inner;
    if (v != f.viscosity) {
        f.viscosity = v;
        f.invalidate();
    }
    return f.viscosity;
}

core::Ref<geom::Vec2> FluidProperties::get_gravity() const { return ri_inner->wrap_gravity; }

core::Ref<geom::Vec2> FluidProperties::set_gravity(const core::Ref<geom::Vec2>& gravity) {
    RI_FluidProperties& f = *ri_inner;
    if (!gravity) {
        if (core::Ref<geom::Vec2> old = std::move(f.wrap_gravity)) {
            // The override ends: its vector and twin go back to their pools;
            // gravityx and gravityy keep their values, and nothing is told.
            old->ri_inner->_inuse = false;
            rigid_impl::geom::RI_Vec2::disposePublic(*old);
        }
        return nullptr;
    }
    geom::Vec2::requireLive(gravity.get(), "FluidProperties::gravity");
    // An override already in place keeps its vector and only its components change, so a reference
    // obtained earlier from get_gravity sees the new value.
    if (!f.wrap_gravity) f.getgravity();
    const double x = gravity->readX();
    const double y = gravity->readY();
    f.wrap_gravity->writePair(x, y);
    geom::Vec2::releaseWeak(gravity);
    return f.wrap_gravity;
}

std::string FluidProperties::toString() const {
    const RI_FluidProperties& f = *ri_inner;
    return "{ density: " + core::formatFloat(f.density * 1000) + " viscosity: " + core::formatFloat(f.viscosity) +
           " gravity: " + (f.wrap_gravity ? f.wrap_gravity->toString() : std::string("null")) + " }";
}

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::FluidProperties, "rigid.phys.FluidProperties", core::Object, [](core::ClassInfo& c) {
    using T = rigid::phys::FluidProperties;
    // Only density and viscosity can be reached by name, and writes go through the same checked
    // setters.
    c.accessor("density", &T::get_density, &T::set_density);
    c.accessor("viscosity", &T::get_viscosity, &T::set_viscosity);
})
RI_FACADE_MAKER(rigid::phys::FluidProperties)
