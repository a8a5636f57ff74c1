#pragma once
// A weld joint: anchor 1 of body 1 held on anchor 2 of body 2 (each in its
// body's local frame) and body 2's rotation held at body 1's plus `phase`.
// Stiff, or a damped spring when soft.
//
// A facade over rigid_impl::constraint::RI_WeldJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`). The anchors are live views.
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_WeldJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"

namespace rigid::constraint {

class WeldJoint : public Constraint {
    CORE_CLASS(WeldJoint)
public:
    // Bodies may be null; the anchors are vectors (a weak one goes back to
    // its pool), null raising core::Error.
    WeldJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
              const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2, double phase = 0);

    core::Ref<rigid_impl::constraint::RI_WeldJoint> ri_inner_zn;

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
    double get_phase() const;
    double set_phase(double phase);
};

}  // namespace rigid::constraint
