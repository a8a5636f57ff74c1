#pragma once
// A line joint: anchor 2 of body 2 held on the line through anchor 1 of
// body 1 along `direction` (both fixed in body 1 and turning with it), and
// within [jointMin, jointMax] along that line. Stiff, or a damped spring
// when soft.
//
// A facade over rigid_impl::constraint::RI_LineJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`). The anchors and the direction are
// live views; the direction is stored as given and made unit length at the
// next step.
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_LineJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"

namespace rigid::constraint {

class LineJoint : public Constraint {
    CORE_CLASS(LineJoint)
public:
    // Bodies may be null; the vectors are required (a weak one goes back to
    // its pool), null raising core::Error.
    LineJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
              const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2,
              const core::Ref<geom::Vec2>& direction, double jointMin, double jointMax);

    core::Ref<rigid_impl::constraint::RI_LineJoint> ri_inner_zn;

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
    core::Ref<geom::Vec2> get_direction();
    core::Ref<geom::Vec2> set_direction(const core::Ref<geom::Vec2>& direction);
    double get_jointMin() const;
    double set_jointMin(double jointMin);
    double get_jointMax() const;
    double set_jointMax(double jointMax);
};

}  // namespace rigid::constraint
