#pragma once
// A distance joint: the distance between anchor 1 of body 1 and anchor 2 of
// body 2 (each in its body's local frame) kept within [jointMin, jointMax]:
// a rope, or with equal limits a rod; a spring when soft.
//
// A facade over rigid_impl::constraint::RI_DistanceJoint (`ri_inner_zn`,
// the same record as the base's `ri_inner`). The anchors are live views.
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_DistanceJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"

namespace rigid::constraint {

class DistanceJoint : public Constraint {
    CORE_CLASS(DistanceJoint)
public:
    // Bodies may be null; the anchors are vectors (a weak one goes back to
    // its pool), null raising core::Error.
    DistanceJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                  const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2, double jointMin,
                  double jointMax);

    core::Ref<rigid_impl::constraint::RI_DistanceJoint> ri_inner_zn;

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
    double get_jointMin() const;
    double set_jointMin(double jointMin);
    double get_jointMax() const;
    double set_jointMax(double jointMax);
    // Whether the last step found the joint slack.
    bool isSlack() const;
};

}  // namespace rigid::constraint
