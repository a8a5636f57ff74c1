#pragma once
// The internal record of a distance joint: the distance between anchor 1 of
// the first body and anchor 2 of the second held within [jointMin,
// jointMax]. Inside the range the joint is slack and applies nothing;
// outside it is a one-component joint along the line of the anchors that
// only pulls them together (above jointMax) or only pushes them apart (below
// jointMin); with equal limits it is a rod that acts both ways.
//
// Owned by its public joint (rigid::constraint::DistanceJoint, `outer_zn`).
// The bodies are held strongly; the anchor views keep hooks into this
// record, cleared by the destructor.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class DistanceJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_DistanceJoint final : public RI_Constraint {
public:
    RI_DistanceJoint();
    ~RI_DistanceJoint() override;

    rigid::constraint::DistanceJoint* outer_zn = nullptr;
    double jointMin = 0;
    double jointMax = 0;
    bool slack = false;
    bool equal = false;
    double nx = 0;
    double ny = 0;
    double cx1 = 0;
    double cx2 = 0;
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
    void validate_a1();
    void invalidate_a1(geom::RI_Vec2* v);
    void setup_a1();
    void validate_a2();
    void invalidate_a2(geom::RI_Vec2* v);
    void setup_a2();

private:
    // The state of the anchors at separation (dx, dy): false when slack;
    // otherwise the direction and the error.
    bool taut(double dx, double dy, double& ux, double& uy, double& c) const;
    void applyAlong(double j);
};

}  // namespace rigid_impl::constraint
