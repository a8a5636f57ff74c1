#pragma once
// A round shape: a radius around a centre given in the body's frame (the
// shape's `localCOM`). Everything else a circle can do is the shape's.
//
// A facade over rigid_impl::shape::RI_Circle (`ri_inner_zn`, the same record
// as the shape's `ri_inner`).

#include "../../rigid_impl/shape/RI_Circle.h"
#include "core/ClassInfo.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Shape.h"

namespace rigid::shape {

class Circle : public Shape {
    CORE_CLASS(Circle)
public:
    // A circle on no body. Without a centre it sits on the body's origin;
    // without a material or a filter it takes a record from their pools as it
    // lies there (a new material record holds rolling friction 0.01). The
    // radius must be finite (core::Error otherwise); a weak centre goes back
    // to its pool.
    explicit Circle(double radius = 0, const core::Ref<geom::Vec2>& localCOM = nullptr,
                    const core::Ref<phys::Material>& material = nullptr,
                    const core::Ref<dynamics::InteractionFilter>& filter = nullptr);
    // The public object of an engine twin that has none (RI_Circle::wrapper).
    explicit Circle(rigid_impl::shape::RI_Circle* twin);
    ~Circle() override;

    core::Ref<rigid_impl::shape::RI_Circle> ri_inner_zn;

    double get_radius() const;
    // Acts only on a change (NaN never counts as one here: it is refused).
    double set_radius(double radius);
};

}  // namespace rigid::shape
