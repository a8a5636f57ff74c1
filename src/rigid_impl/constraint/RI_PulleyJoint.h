#pragma once
// The internal record of a pulley joint: two ropes, anchor 1 of body 1 to
// anchor 2 of body 2 and anchor 3 of body 3 to anchor 4 of body 4, whose
// combined length C = L12 + ratio·L34 is kept within [jointMin, jointMax]
// (one-sided, slack inside; two-sided with equal limits). A body may sit in
// both pairs; the effective mass then carries its cross terms.
//
// Owned by its public joint (rigid::constraint::PulleyJoint, `outer_zn`).
// The bodies are held strongly; the anchor views keep hooks into this
// record, cleared by the destructor.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class PulleyJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_PulleyJoint final : public RI_Constraint {
public:
    RI_PulleyJoint();
    ~RI_PulleyJoint() override;

    rigid::constraint::PulleyJoint* outer_zn = nullptr;
    double ratio = 1.0;
    double jointMin = 0;
    double jointMax = 0;
    bool slack = false;
    bool equal = false;
    double n12x = 1;
    double n12y = 0;
    double n34x = 1;
    double n34y = 0;
    double cx1 = 0;
    double cx2 = 0;
    double cx3 = 0;
    double cx4 = 0;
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
    core::Ref<phys::RI_Body> b3;
    double a3localx = 0;
    double a3localy = 0;
    double a3relx = 0;
    double a3rely = 0;
    core::Ref<rigid::geom::Vec2> wrap_a3;
    core::Ref<phys::RI_Body> b4;
    double a4localx = 0;
    double a4localy = 0;
    double a4relx = 0;
    double a4rely = 0;
    core::Ref<rigid::geom::Vec2> wrap_a4;
    double kMass = 0;
    double jAcc = 0;
    double jMax;
    double gamma = 0;
    double bias = 0;
    bool stepped = false;

    int32_t ri_roles(phys::RI_Body** out) const override;
    void clearcache() override;
    void validate() override;
    bool pair_exists(int32_t id, int32_t di) override;
    void warmStart() override;
    bool preStep(double dt) override;
    bool applyImpulseVel() override;
    bool applyImpulsePos() override;
    void draw(rigid::util::Debug* g) override;
    core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo) override;

    bool is_slack();
    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);
    void validate_a1();
    void invalidate_a1(geom::RI_Vec2* v);
    void setup_a1();
    void validate_a2();
    void invalidate_a2(geom::RI_Vec2* v);
    void setup_a2();
    void validate_a3();
    void invalidate_a3(geom::RI_Vec2* v);
    void setup_a3();
    void validate_a4();
    void invalidate_a4(geom::RI_Vec2* v);
    void setup_a4();
    void drawLink(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& a1, const core::Ref<rigid::geom::Vec2>& a2,
                  const core::Ref<rigid::geom::Vec2>& n, double nl, double bias, double scale, int32_t ca, int32_t cb);

private:
    // One configuration of the ropes.
    struct Ropes {
        double r1x, r1y, r2x, r2y, r3x, r3y, r4x, r4y;
        double n12x, n12y, n34x, n34y;
        double err;
        double c1, c2, c3, c4;
    };
    void arms(Ropes& s) const;
    // Directions (a rope of no length keeps the given one), C and the side:
    // false when slack.
    bool side(Ropes& s) const;
    // The effective mass of s's directions and cross terms (not inverted).
    double mass(Ropes& s) const;
    void applyScalar(double j);
};

}  // namespace rigid_impl::constraint
