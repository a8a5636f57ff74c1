#pragma once
// The public face of a fluid arbiter (RI_FluidArbiter): the centre and area
// of the overlap, and the buoyancy and drag impulses of the last step. The
// impulse queries answer new 3-vectors from the public pool, owned by the
// caller: with the second body or null, the impulse on the second body; with
// any other body, the impulse on the first body (z about its centre).
//
// Ownership: as Arbiter.

#include "core/ClassInfo.h"
#include "rigid/dynamics/Arbiter.h"

namespace rigid::dynamics {

class FluidArbiter : public Arbiter {
    CORE_CLASS(FluidArbiter)
public:
    FluidArbiter() = default;

    // The centre of the overlap, a live view: reading shows the arbiter's
    // centre, writing moves it (for the rest of the step).
    virtual core::Ref<geom::Vec2> get_position();
    // Copies the vector's value into the centre (a weak vector goes back to
    // its pool); answers the centre view.
    virtual core::Ref<geom::Vec2> set_position(const core::Ref<geom::Vec2>& value);
    virtual double get_overlap() const;
    virtual double set_overlap(double value);
    virtual core::Ref<geom::Vec3> buoyancyImpulse(const core::Ref<phys::Body>& body = nullptr);
    virtual core::Ref<geom::Vec3> dragImpulse(const core::Ref<phys::Body>& body = nullptr);
    core::Ref<geom::Vec3> totalImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false) override;

private:
    rigid_impl::dynamics::RI_FluidArbiter& fluid() const;
};

}  // namespace rigid::dynamics
