/*
 * Connects a public circle to its engine twin and guards changes of its radius. Both constructors
 * link the two objects and bind the twin to the shape base before anything else uses it. A new
 * radius is checked, stored and tried against the body's mass, and only then announced as a change
 * of geometry; a refusal restores the old one.
 */
#include "rigid/shape/Circle.h"

#include <cmath>

#include "core/Error.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/phys/Material.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Facade.h"

namespace rigid::shape {

using rigid_impl::shape::RI_Circle;

Circle::Circle(double radius, const core::Ref<geom::Vec2>& localCOM, const core::Ref<phys::Material>& material,
               const core::Ref<dynamics::InteractionFilter>& filter) {
    // The centre is checked before a twin exists, so a refused vector leaves nothing half made.
    if (localCOM) geom::Vec2::requireLive(localCOM.get(), "Circle");
    auto twin = core::make<RI_Circle>();
    ri_inner_zn = twin;
    twin->outer_zn = this;
    bind(twin.get());
    // The twin must be linked by now, since the setter works through `ri_inner_zn`.
    set_radius(radius);
    if (localCOM) {
        // Both coordinates are read before the release, because a weak vector may be reused once
        // it is back in its pool. The finite check comes after it, so the vector is released even
        // when its values are refused.
        const double x = localCOM->readX();
        const double y = localCOM->readY();
        geom::Vec2::releaseWeak(localCOM);
        if (!std::isfinite(x) || !std::isfinite(y)) rigid_impl::util::ri_refuseNonFinite("Circle's localCOM");
        twin->localCOMx = x;
        twin->localCOMy = y;
    }
    takeRecordsAndTag(material, filter);
}

// The twin keeps its radius, centre, material and filter; only the links are made.
Circle::Circle(RI_Circle* twin) : ri_inner_zn(twin) {
    twin->outer_zn = this;
    bind(twin);
}

Circle::~Circle() {
    if (ri_inner_zn && ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

double Circle::get_radius() const { return ri_inner_zn->radius; }

double Circle::set_radius(double radius) {
    RI_Circle& c = *ri_inner_zn;
    c.immutable_midstep("Circle::radius");
    // A NaN, infinite or negative radius would make every derived value and
    // the world's collisions meaningless (a negative one turns the circle's
    // box inside out).
    rigid_impl::util::ri_requireFinite(radius, "Circle::radius");
    if (radius < 0) throw core::Error("Error: Circle::radius cannot be negative");
    if (radius != c.radius) {
        const double old = c.radius;
        c.radius = radius;
        // Values derived from the old radius must be dropped before the mass check reads them.
        c.invalidate_radius();
        // A radius of 0 leaves a body in a space without mass: refused, and
        // the circle keeps its size.
        try {
            if (c.body) c.body->ri_checkLiveMass();
        } catch (const core::Error&) {
            c.radius = old;
            c.invalidate_radius();
            throw;
        }
        // Reached only when the new radius has been accepted, so a refused one is never announced.
        c.ri_geometryChanged();
    }
    return c.radius;
}

}  // namespace rigid::shape

CORE_DEFINE_CLASS(rigid::shape::Circle, "rigid.shape.Circle", rigid::shape::Shape, [](core::ClassInfo& c) {
    using T = rigid::shape::Circle;
    c.property(
        "radius", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_radius()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_radius(v.asFloat()); });
})
RI_FACADE_MAKER(rigid::shape::Circle)
