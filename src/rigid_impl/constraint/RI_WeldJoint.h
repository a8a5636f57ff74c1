#pragma once
// The internal record of a weld joint: anchor 1 of the first body held on
// anchor 2 of the second, and the second body's rotation held at the
// first's plus `phase` (an absolute target, not the angle the bodies had
// when joined). Three rows solved together through a 3 x 3 effective mass.
//
// Owned by its public joint (rigid::constraint::WeldJoint, `outer_zn`). The
// bodies are held strongly; the anchor views keep hooks into this record,
// cleared by the destructor.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class WeldJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_WeldJoint final : public RI_Constraint {
public:
    RI_WeldJoint();
    ~RI_WeldJoint() override;

    rigid::constraint::WeldJoint* outer_zn = nullptr;
    core::Ref<phys::RI_Body> b1;
    double a1localx = 0;
    double a1localy = 0;
    double a1relx = 0;
    double a1rely = 0;
    core::Ref<rigid::geom::Vec2> wrap_a1;
    core::Ref<phys::RI_Body> b2;
    double a2localx = 0;
    double a2localy = 0;
    double a2relx = 0;
    double a2rely = 0;
    core::Ref<rigid::geom::Vec2> wrap_a2;
    double phase = 0;
    double kMassa = 0;
    double kMassb = 0;
    double kMassd = 0;
    double kMassc = 0;
    double kMasse = 0;
    double kMassf = 0;
    double jAccx = 0;
    double jAccy = 0;
    double jAccz = 0;
    double jMax;
    double gamma = 0;
    double biasx = 0;
    double biasy = 0;
    double biasz = 0;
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

    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);
    void validate_a1();
    void invalidate_a1(geom::RI_Vec2* v);
    void setup_a1();
    void validate_a2();
    void invalidate_a2(geom::RI_Vec2* v);
    void setup_a2();

private:
    void applyTriple(double jx, double jy, double jz);
};

}  // namespace rigid_impl::constraint
