#pragma once
// How a shape behaves while it acts as a fluid: the fluid's density (the
// buoyancy of what it overlaps), its viscosity (the drag) and an optional
// gravity that replaces the space's for the buoyancy against this fluid.
// Shared by reference between shapes; a change wakes the listed shapes that
// act as fluids.
//
// A facade over rigid_impl::phys::RI_FluidProperties; twins are pooled.
// Setters act only on a change (a NaN always counts as one). The density must
// be finite.
//
// Ownership: the object owns its twin.

#include <string>

#include "../../rigid_impl/phys/RI_FluidProperties.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"
#include "rigid/geom/Vec2.h"

namespace rigid::shape {
class ShapeList;
}

namespace rigid::phys {

class FluidProperties : public core::Object {
    CORE_CLASS(FluidProperties)
public:
    explicit FluidProperties(double density = 1, double viscosity = 1);
    ~FluidProperties() override;

    core::Ref<rigid_impl::phys::RI_FluidProperties> ri_inner;

    core::Ref<core::Record> get_userData();
    core::Ref<shape::ShapeList> get_shapes();
    // A new object with the same values, its own gravity vector of equal
    // value when this one has one, and a copy of the user data.
    core::Ref<FluidProperties> copy();
    double get_density() const;
    double set_density(double v);
    double get_viscosity() const;
    double set_viscosity(double v);
    // The gravity override: a live vector while one is set, else null.
    core::Ref<geom::Vec2> get_gravity() const;
    // A vector sets (or changes) the override; null removes it.
    core::Ref<geom::Vec2> set_gravity(const core::Ref<geom::Vec2>& gravity);

    std::string toString() const override;
};

}  // namespace rigid::phys
