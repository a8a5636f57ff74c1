#pragma once
// The internal record of an angle joint: C = ratio·rot2 − rot1 kept within
// [jointMin, jointMax]. Inside the range it is slack; outside it applies
// opposite angular impulses (body 2's weighted by ratio) that push C back
// and never pull it away; with equal limits it locks the two rotations.
//
// Owned by its public joint (rigid::constraint::AngleJoint, `outer_zn`).
// The bodies are held strongly.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class AngleJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_AngleJoint final : public RI_Constraint {
public:
    RI_AngleJoint();
    ~RI_AngleJoint() override;

    rigid::constraint::AngleJoint* outer_zn = nullptr;
    double ratio = 1.0;
    double jointMin = 0;
    double jointMax = 0;
    bool slack = false;
    bool equal = false;
    double scale = 0;
    core::Ref<phys::RI_Body> b1;
    core::Ref<phys::RI_Body> b2;
    double kMass = 0;
    double jAcc = 0;
    double jMax;
    double gamma = 0;
    double bias = 0;
    bool stepped = false;

    int32_t ri_roles(phys::RI_Body** out) const override;
    void clearcache() override;
    void validate() override;
    void warmStart() override;
    bool preStep(double dt) override;
    bool applyImpulseVel() override;
    bool applyImpulsePos() override;
    void draw(rigid::util::Debug* g) override;
    core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo) override;

    bool is_slack();
    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);

private:
    // Evaluates the limit on the current rotations: false when the range
    // holds (scale 0); else the error and the side in `scale`.
    bool outOfRange(double& e);
    void applyAngular(double j);
};

}  // namespace rigid_impl::constraint
