#pragma once
// An angle joint: ratio·rot2 − rot1 of its two bodies kept within
// [jointMin, jointMax]; equal limits lock the rotations together, a ratio
// other than 1 couples them like gears. Stiff, or a damped spring when soft.
//
// A facade over rigid_impl::constraint::RI_AngleJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`).
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_AngleJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"

namespace rigid::constraint {

class AngleJoint : public Constraint {
    CORE_CLASS(AngleJoint)
public:
    AngleJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2, double jointMin, double jointMax,
               double ratio = 1.0);

    core::Ref<rigid_impl::constraint::RI_AngleJoint> ri_inner_zn;

    core::Ref<geom::MatMN> impulse() override;
    core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body) override;
    core::Ref<phys::Body> get_body1();
    core::Ref<phys::Body> set_body1(const core::Ref<phys::Body>& body1);
    core::Ref<phys::Body> get_body2();
    core::Ref<phys::Body> set_body2(const core::Ref<phys::Body>& body2);
    double get_jointMin() const;
    double set_jointMin(double jointMin);
    double get_jointMax() const;
    double set_jointMax(double jointMax);
    double get_ratio() const;
    double set_ratio(double ratio);
    // The slack test on the present rotations (both bodies must be set).
    bool isSlack();
};

}  // namespace rigid::constraint
