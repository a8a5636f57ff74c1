#pragma once
// The internal record of a motor joint: drives ratio·w2 − w1 of its two
// bodies' angular velocities to `rate` with angular impulses (−j on body 1,
// ratio·j on body 2), bounded by maxForce. Velocity-only: it has no
// position iterations and no soft form, and draws nothing.
//
// Owned by its public joint (rigid::constraint::MotorJoint, `outer_zn`).
// The bodies are held strongly.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class MotorJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_MotorJoint final : public RI_Constraint {
public:
    RI_MotorJoint();
    ~RI_MotorJoint() override;

    rigid::constraint::MotorJoint* outer_zn = nullptr;
    double ratio = 0;
    double rate = 0;
    core::Ref<phys::RI_Body> b1;
    core::Ref<phys::RI_Body> b2;
    double kMass = 0;
    double jAcc = 0;
    double jMax = 0;
    bool stepped = false;

    int32_t ri_roles(phys::RI_Body** out) const override;
    void clearcache() override;
    void validate() override;
    void warmStart() override;
    bool preStep(double dt) override;
    bool applyImpulseVel() override;
    bool applyImpulsePos() override { return false; }
    core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo) override;

    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);
};

}  // namespace rigid_impl::constraint
