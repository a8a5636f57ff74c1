#pragma once
// The five surface and mass coefficients of a shape: elasticity, dynamic and
// static friction, density and rolling friction. A material is shared: any
// number of shapes may use it, and a change of a coefficient reaches every
// shape that uses it and is in a space (waking its body, making it recompute
// its mass or refresh its contacts, as far as the change needs).
//
// A facade over rigid_impl::phys::RI_Material; twins are pooled. Setters act
// only on a change (a NaN always counts as one). The density must be finite.
//
// Ownership: the material owns its twin.

#include <string>

#include "../../rigid_impl/phys/RI_Material.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid::shape {
class ShapeList;
}

namespace rigid::phys {

class Material : public core::Object {
    RI_BLOCK_RECORD(Material)
    CORE_CLASS(Material)
public:
    explicit Material(double elasticity = 0, double dynamicFriction = 1, double staticFriction = 2, double density = 1,
                      double rollingFriction = 0.001);
    ~Material() override;

    core::Ref<rigid_impl::phys::RI_Material> ri_inner;

    static core::Ref<Material> wood();
    static core::Ref<Material> steel();
    static core::Ref<Material> ice();
    static core::Ref<Material> rubber();
    static core::Ref<Material> glass();
    static core::Ref<Material> sand();

    core::Ref<core::Record> get_userData();
    // The shapes that use this material and are in a space (read-only in use).
    core::Ref<shape::ShapeList> get_shapes();
    // A new material with the same values and a copy of the user data.
    core::Ref<Material> copy();

    double get_elasticity() const;
    double set_elasticity(double v);
    double get_dynamicFriction() const;
    double set_dynamicFriction(double v);
    double get_staticFriction() const;
    double set_staticFriction(double v);
    double get_density() const;
    double set_density(double v);
    double get_rollingFriction() const;
    double set_rollingFriction(double v);

    std::string toString() const override;
};

}  // namespace rigid::phys
