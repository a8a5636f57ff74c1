#pragma once
// The public face of an interaction between two shapes (RI_Arbiter): the
// class of a sensor arbiter's facade and the base of CollisionArbiter and
// FluidArbiter. A program meets arbiters in the arbiter lists of an
// interaction callback, of a space and of a body, and as the arbiter of a
// pre callback.
//
// A facade holds nothing but its twin: every property reads the internal
// record at the moment of the call. Internal records are pooled and serve
// other pairs after their release; a facade goes with its record, so one
// kept after its interaction ended shows the record's next pair. `shape1`
// is always the shape with the smaller id, `shape2` the other, `body1` and
// `body2` their bodies (null once the record was released).
//
// Facades are made only by the engine (the record's `wrapper`). One made by
// the public constructor has no twin: its operations raise core::Error.
//
// Ownership: the facade owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include <string>

#include "../../rigid_impl/dynamics/RI_Arbiter.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::dynamics {

class ArbiterType;
class CollisionArbiter;
class FluidArbiter;

class Arbiter : public rigid_impl::util::RI_Facade<rigid_impl::dynamics::RI_Arbiter, Arbiter> {
    CORE_CLASS(Arbiter)
public:
    Arbiter() = default;
    ~Arbiter() override;

    // ri_inner (the twin) comes from the base.

    virtual bool get_isSleeping() const;
    virtual core::Ref<ArbiterType> get_type() const;
    virtual bool isCollisionArbiter() const;
    virtual bool isFluidArbiter() const;
    virtual bool isSensorArbiter() const;
    // This object as its kind, or null.
    virtual core::Ref<CollisionArbiter> get_collisionArbiter() const;
    virtual core::Ref<FluidArbiter> get_fluidArbiter() const;
    virtual core::Ref<shape::Shape> get_shape1() const;
    virtual core::Ref<shape::Shape> get_shape2() const;
    virtual core::Ref<phys::Body> get_body1() const;
    virtual core::Ref<phys::Body> get_body2() const;
    // The pre-handlers' verdict: ACCEPT, ACCEPT_ONCE, IGNORE or IGNORE_ONCE.
    virtual core::Ref<callbacks::PreFlag> get_state() const;
    // A sensor arbiter applies no impulse: (0, 0, 0), whatever the arguments.
    virtual core::Ref<geom::Vec3> totalImpulse(const core::Ref<phys::Body>& body = nullptr, bool onlyFresh = false);

    // "SensorArbiter(shape1|shape2)<-STATE", with "[SD]" or "[DD]" before the
    // arrow for a collision arbiter; "...(object-pooled)" once released early.
    std::string toString() const override;

protected:
    // The twin; raises core::Error for a facade that has none.
    rigid_impl::dynamics::RI_Arbiter& twin() const;
};

}  // namespace rigid::dynamics
