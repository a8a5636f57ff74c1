#pragma once
// A pulley joint: two ropes, anchor 1 of body 1 to anchor 2 of body 2 and
// anchor 3 of body 3 to anchor 4 of body 4, whose combined length (the first
// plus `ratio` times the second) is kept within [jointMin, jointMax]. A body
// may hang in both ropes. Stiff, or a damped spring when soft.
//
// A facade over rigid_impl::constraint::RI_PulleyJoint (`ri_inner_zn`, the
// same record as the base's `ri_inner`). The anchors are live views.
//
// Ownership: the joint owns its twin; bodies are shared.

#include "../../rigid_impl/constraint/RI_PulleyJoint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"

namespace rigid::constraint {

class PulleyJoint : public Constraint {
    CORE_CLASS(PulleyJoint)
public:
    // Bodies may be null; the anchors are vectors (a weak one goes back to
    // its pool), null raising core::Error.
    PulleyJoint(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                const core::Ref<phys::Body>& body3, const core::Ref<phys::Body>& body4,
                const core::Ref<geom::Vec2>& anchor1, const core::Ref<geom::Vec2>& anchor2,
                const core::Ref<geom::Vec2>& anchor3, const core::Ref<geom::Vec2>& anchor4, double jointMin,
                double jointMax, double ratio = 1.0);

    core::Ref<rigid_impl::constraint::RI_PulleyJoint> ri_inner_zn;

    core::Ref<geom::MatMN> impulse() override;
    core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body) override;
    core::Ref<phys::Body> get_body1();
    core::Ref<phys::Body> set_body1(const core::Ref<phys::Body>& body1);
    core::Ref<phys::Body> get_body2();
    core::Ref<phys::Body> set_body2(const core::Ref<phys::Body>& body2);
    core::Ref<phys::Body> get_body3();
    core::Ref<phys::Body> set_body3(const core::Ref<phys::Body>& body3);
    core::Ref<phys::Body> get_body4();
    core::Ref<phys::Body> set_body4(const core::Ref<phys::Body>& body4);
    core::Ref<geom::Vec2> get_anchor1();
    core::Ref<geom::Vec2> set_anchor1(const core::Ref<geom::Vec2>& anchor1);
    core::Ref<geom::Vec2> get_anchor2();
    core::Ref<geom::Vec2> set_anchor2(const core::Ref<geom::Vec2>& anchor2);
    core::Ref<geom::Vec2> get_anchor3();
    core::Ref<geom::Vec2> set_anchor3(const core::Ref<geom::Vec2>& anchor3);
    core::Ref<geom::Vec2> get_anchor4();
    core::Ref<geom::Vec2> set_anchor4(const core::Ref<geom::Vec2>& anchor4);
    double get_jointMin() const;
    double set_jointMin(double jointMin);
    double get_jointMax() const;
    double set_jointMax(double jointMax);
    double get_ratio() const;
    double set_ratio(double ratio);
    // Whether the last step found the joint slack.
    bool isSlack() const;
};

}  // namespace rigid::constraint
