#pragma once
// The internal record of a line joint: anchor 2 of the second body held on
// a line through anchor 1 that is fixed in the first body (its direction
// turns with that body), and optionally held within [jointMin, jointMax]
// along it. Two rows: the distance from the line (always solved) and the
// position along it (slack inside the range, one-sided at a limit, two-sided
// with equal limits).
//
// Owned by its public joint (rigid::constraint::LineJoint, `outer_zn`). The
// bodies are held strongly; the three views keep hooks into this record,
// cleared by the destructor.

#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class LineJoint;
}  // namespace rigid::constraint

namespace rigid_impl::constraint {

class RI_LineJoint final : public RI_Constraint {
public:
    RI_LineJoint();
    ~RI_LineJoint() override;

    rigid::constraint::LineJoint* outer_zn = nullptr;
    double scale = 0;
    double jointMin;
    double jointMax;
    bool equal = false;
    double dot1 = 0;
    double dot2 = 0;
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
    bool zip_n = false;
    double nlocalx = 0;
    double nlocaly = 0;
    double nrelx = 0;
    double nrely = 0;
    core::Ref<rigid::geom::Vec2> wrap_n;
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;
    double jAccx = 0;
    double jAccy = 0;
    double jMax;
    double gamma = 0;
    double biasx = 0;
    double biasy = 0;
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
    void validate_n();
    void invalidate_n(geom::RI_Vec2* v);
    void setup_n();
    void validate_norm();

private:
    // One configuration of the joint, from the bodies' poses.
    struct Geometry {
        double nx, ny, a1x, a1y, a2x, a2y, dx, dy, perp, err, scale;
        double dot1, cx1, dot2, cx2;
        double ka, kb, kc;
    };
    void measure(Geometry& g) const;
    // Limits of the along-line row, and the arms and mass of g's offset.
    void limit(Geometry& g) const;
    void arms(Geometry& g) const;
    // The pair (jx, jy) of the two rows as velocity impulses.
    void applyPair(double jx, double jy);
};

}  // namespace rigid_impl::constraint
