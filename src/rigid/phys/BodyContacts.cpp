// What a body touches and how hard it was pushed: the bodies linked to it
// through arbiters, the crush factor and the sums of the impulses that its
// arbiters and constraints applied to it in the last step. Nothing here changes the
// simulation.
#include <cmath>

#include "core/Error.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/dynamics/CollisionArbiter.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::phys {

using rigid_impl::dynamics::RI_Arbiter;

// The list object is made on the first call and kept in wrap_arbiters, so later calls return the
// same one. The loops below all get their arbiters here.
core::Ref<dynamics::ArbiterList> Body::get_arbiters() {
    rigid_impl::phys::RI_Body& b = *ri_inner;
    if (!b.wrap_arbiters) b.wrap_arbiters = rigid_impl::util::RI_ArbiterList::get(b.arbiters, true);
    return b.wrap_arbiters;
}

// Translates the public interaction type into a mask of arbiter kinds and leaves the search to the
// inner body, which gets depth and output unchanged.
core::Ref<BodyList> Body::interactingBodies(const core::Ref<callbacks::InteractionType>& type, int32_t depth,
                                            const core::Ref<BodyList>& output) {
    // ANY passed explicitly selects fluid arbiters only, as every type but
    // COLLISION and SENSOR does; null selects all three.
    int32_t mask = RI_Arbiter::FLUID;
    if (!type)
        mask = RI_Arbiter::COL | RI_Arbiter::SENSOR | RI_Arbiter::FLUID;
    else if (type == callbacks::InteractionType::get_COLLISION())
        mask = RI_Arbiter::COL;
    else if (type == callbacks::InteractionType::get_SENSOR())
        mask = RI_Arbiter::SENSOR;
    return ri_inner->interactingBodies(mask, depth, output);
}

// Measures how far the pushes on the body work against each other: the sum of their lengths minus
// the length of their resultant, divided by the mass times pre_dt. Impulses (3, 0) and (-3, 0)
// give 6 - 0 = 6, and with mass 2 and pre_dt 0.5 the result is 6; a lone push of (3, 0) gives 3 -
// 3 = 0.
double Body::crushFactor() {
    rigid_impl::phys::RI_Body& b = *ri_inner;
    // The divisor needs pre_dt, which is read from the space, so a body outside one has no answer.
    if (!b.space) throw core::Error("Error: Body::crushFactor needs a body in a Space");
    double sum = 0;
    double rx = 0;
    double ry = 0;
    core::Ref<Body> self(this);
    for (auto it = get_arbiters()->iterator(); it->hasNext();) {
        // No kind is filtered out here, unlike in totalImpulse, and freshOnly is false. Only x and
        // y are used; the z part does not count towards crushing.
        core::Ref<geom::Vec3> impulse = it->next()->totalImpulse(self, false);
        const double x = impulse->get_x();
        const double y = impulse->get_y();
        rx += x;
        ry += y;
        sum += std::sqrt(x * x + y * y);
        // The components were copied out above, so the temporary vector can be given up in each
        // pass.
        impulse->dispose();
    }
    for (auto it = get_constraints()->iterator(); it->hasNext();) {
        core::Ref<geom::Vec3> impulse = it->next()->bodyImpulse(self);
        // A constraint may return null instead of an impulse; it then adds nothing to either
        // total.
        if (!impulse) continue;
        const double x = impulse->get_x();
        const double y = impulse->get_y();
        rx += x;
        ry += y;
        sum += std::sqrt(x * x + y * y);
        impulse->dispose();
    }
    // Equal and opposite pushes add to the sum and cancel in the resultant.
    sum -= std::sqrt(rx * rx + ry * ry);
    return sum / (get_mass() * b.space->pre_dt);
}

// Adds up, component by component, what perArbiter returns for each arbiter whose kind is in the
// kinds mask and, when body is not null, that has body at one end. With no match the result is (0,
// 0, 0). perArbiter must not return null, since its result is read and disposed without a test.
template <class PerArbiter>
core::Ref<geom::Vec3> Body::sumOverArbiters(int32_t kinds, const Body* body, PerArbiter perArbiter) {
    double x = 0;
    double y = 0;
    double z = 0;
    // Arbiters refer to inner bodies, so the filter compares inner pointers; null here means no
    // filter.
    const rigid_impl::phys::RI_Body* other = body ? body->ri_inner.get() : nullptr;
    core::Ref<Body> self(this);
    for (auto it = get_arbiters()->iterator(); it->hasNext();) {
        core::Ref<dynamics::Arbiter> a = it->next();
        const RI_Arbiter& twin = *a->ri_inner;
        // The kind is tested before the callback runs, which lets the callbacks fetch the
        // collision or fluid arbiter without checking for it.
        if ((twin.type & kinds) == 0) continue;
        // The other body may sit at either end of the arbiter, so both are compared.
        if (other && twin.b1 != other && twin.b2 != other) continue;
        core::Ref<geom::Vec3> v = perArbiter(*a, self);
        x += v->get_x();
        y += v->get_y();
        z += v->get_z();
        v->dispose();
    }
    return geom::Vec3::get(x, y, z);
}

// The COL mask is what makes the unchecked get_collisionArbiter call in the callback valid;
// widening it would break that.
core::Ref<geom::Vec3> Body::normalImpulse(const core::Ref<Body>& body, bool freshOnly) {
    return sumOverArbiters(RI_Arbiter::COL, body.get(), [freshOnly](dynamics::Arbiter& a, const core::Ref<Body>& me) {
        return a.get_collisionArbiter()->normalImpulse(me, freshOnly);
    });
}

core::Ref<geom::Vec3> Body::tangentImpulse(const core::Ref<Body>& body, bool freshOnly) {
    return sumOverArbiters(RI_Arbiter::COL, body.get(), [freshOnly](dynamics::Arbiter& a, const core::Ref<Body>& me) {
        return a.get_collisionArbiter()->tangentImpulse(me, freshOnly);
    });
}

// Asks each collision arbiter for its whole impulse, not one component of it, and leaves fluid
// arbiters to totalFluidImpulse.
core::Ref<geom::Vec3> Body::totalContactsImpulse(const core::Ref<Body>& body, bool freshOnly) {
    return sumOverArbiters(RI_Arbiter::COL, body.get(), [freshOnly](dynamics::Arbiter& a, const core::Ref<Body>& me) {
        return a.totalImpulse(me, freshOnly);
    });
}

// Has its own loop because the arbiter's answer is a single number, not a vector, but applies the
// same kind and body filters as sumOverArbiters.
double Body::rollingImpulse(const core::Ref<Body>& body, bool freshOnly) {
    double sum = 0;
    const rigid_impl::phys::RI_Body* other = body ? body->ri_inner.get() : nullptr;
    core::Ref<Body> self(this);
    for (auto it = get_arbiters()->iterator(); it->hasNext();) {
        core::Ref<dynamics::Arbiter> a = it->next();
        const RI_Arbiter& twin = *a->ri_inner;
        if (twin.type != RI_Arbiter::COL) continue;
        if (other && twin.b1 != other && twin.b2 != other) continue;
        sum += a->get_collisionArbiter()->rollingImpulse(self, freshOnly);
    }
    return sum;
}

core::Ref<geom::Vec3> Body::buoyancyImpulse(const core::Ref<Body>& body) {
    return sumOverArbiters(RI_Arbiter::FLUID, body.get(), [](dynamics::Arbiter& a, const core::Ref<Body>& me) {
        return a.get_fluidArbiter()->buoyancyImpulse(me);
    });
}

core::Ref<geom::Vec3> Body::dragImpulse(const core::Ref<Body>& body) {
    return sumOverArbiters(RI_Arbiter::FLUID, body.get(), [](dynamics::Arbiter& a, const core::Ref<Body>& me) {
        return a.get_fluidArbiter()->dragImpulse(me);
    });
}

// Fluid sums offer no freshOnly choice, so false is passed on.
core::Ref<geom::Vec3> Body::totalFluidImpulse(const core::Ref<Body>& body) {
    return sumOverArbiters(RI_Arbiter::FLUID, body.get(),
                           [](dynamics::Arbiter& a, const core::Ref<Body>& me) { return a.totalImpulse(me, false); });
}

// Sums collision and fluid arbiters, then adds the constraints in place; sensor arbiters are left
// out. The body filter and freshOnly affect the arbiter part only: the constraints are added
// whichever body is given.
core::Ref<geom::Vec3> Body::totalImpulse(const core::Ref<Body>& body, bool freshOnly) {
    core::Ref<geom::Vec3> sum = sumOverArbiters(
        RI_Arbiter::COL | RI_Arbiter::FLUID, body.get(),
        [freshOnly](dynamics::Arbiter& a, const core::Ref<Body>& me) { return a.totalImpulse(me, freshOnly); });
    addConstraintImpulses(*sum, true);
    return sum;
}

// Passes false for activeOnly, so inactive constraints are asked too, whereas totalImpulse skips
// them.
core::Ref<geom::Vec3> Body::constraintsImpulse() {
    core::Ref<geom::Vec3> sum = geom::Vec3::get(0, 0, 0);
    addConstraintImpulses(*sum, false);
    return sum;
}

// Continues from the values already in sum and writes the new totals back once, after the loop. It
// walks the inner list because the active flag is read from the inner constraint.
void Body::addConstraintImpulses(geom::Vec3& sum, bool activeOnly) {
    core::Ref<Body> self(this);
    double x = sum.get_x();
    double y = sum.get_y();
    double z = sum.get_z();
    for (auto* node = ri_inner->constraints->head; node; node = node->next) {
        rigid_impl::constraint::RI_Constraint& c = *node->elt;
        // bodyImpulse is called on the public object, so a constraint without one is passed over.
        if ((activeOnly && !c.active) || !c.outer) continue;
        core::Ref<geom::Vec3> v = c.outer->bodyImpulse(self);
        if (!v) continue;
        x += v->get_x();
        y += v->get_y();
        z += v->get_z();
        v->dispose();
    }
    sum.set_x(x);
    sum.set_y(y);
    sum.set_z(z);
}

}  // namespace rigid::phys
