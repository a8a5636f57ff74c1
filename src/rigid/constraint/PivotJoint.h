#pragma once
// A pivot joint: anchor 1 of body 1 and anchor 2 of body 2 (each in its
// body's local frame) held at one place in the world, the bodies free to
// turn about it. Stiff, or a damped spring when soft.
//
// A facade over rigid_impl::constraint::RI_PivotJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`). The anchors are live views: writing
// to them moves the anchor and wakes the joint.
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_PivotJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"

namespace rigid::constraint {

class PivotJoint : public Constraint {
    CORE_CLASS(PivotJoint)
public:
    // Bodies may be null; the anchors are vectors (a weak one goes back to
    // its pool), null raising core::Error.
    PivotJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
               const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2);

    core::Ref<rigid_impl::constraint::RI_PivotJoint> ri_inner_zn;

    core::Ref<geom::MatMN> impulse() override;
    core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body) override;
    core::Ref<phys::Body> get_body1();
    core::Ref<phys::Body> set_body1(const core::Ref<phys::Body>& body1);
    core::Ref<phys::Body> get_body2();
    core::Ref<phys::Body> set_body2(const core::Ref<phys::Body>& body2);
    core::Ref<geom::Vec2> get_anchor1();
    core::Ref<geom::Vec2> set_anchor1(const core::Ref<geom::Vec2>& anchor1);
    core::Ref<geom::Vec2> get_anchor2();
    core::Ref<geom::Vec2> set_anchor2(const core::Ref<geom::Vec2>& anchor2);
};

}  // namespace rigid::constraint
