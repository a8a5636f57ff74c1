#pragma once
// A motor joint: drives ratio × (angular velocity of body 2) − (angular
// velocity of body 1) to `rate`, with at most maxForce. It acts on spins
// only and ignores the soft settings.
//
// A facade over rigid_impl::constraint::RI_MotorJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`).
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_MotorJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"

namespace rigid::constraint {

class MotorJoint : public Constraint {
    CORE_CLASS(MotorJoint)
public:
    MotorJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2, double rate = 0.0,
               double ratio = 1.0);

    core::Ref<rigid_impl::constraint::RI_MotorJoint> ri_inner_zn;

    core::Ref<geom::MatMN> impulse() override;
    core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body) override;
    core::Ref<phys::Body> get_body1();
    core::Ref<phys::Body> set_body1(const core::Ref<phys::Body>& body1);
    core::Ref<phys::Body> get_body2();
    core::Ref<phys::Body> set_body2(const core::Ref<phys::Body>& body2);
    double get_ratio() const;
    double set_ratio(double ratio);
    double get_rate() const;
    double set_rate(double rate);
};

}  // namespace rigid::constraint
