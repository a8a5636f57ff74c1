#pragma once
// The internal record of a pivot joint: a point of the first body (anchor 1,
// in its local frame) and a point of the second (anchor 2) held at one place
// in the world, the bodies free to turn about it. A two-component joint of
// the shared scheme, with no limits.
//
// Owned by its public joint (rigid::constraint::PivotJoint, `outer_zn`, the
// same object as `outer`). `b1` and `b2` are the bodies' records, held
// strongly so that a joint never reads a body that is gone. The anchor views
// are made on first request and keep hooks into this record, cleared by the
// destructor.

#include <algorithm>
#include <cstdint>

#include "../phys/RI_Body.h"
#include "RI_Constraint.h"
#include "core/Object.h"

namespace rigid::constraint {
class PivotJoint;
}  // namespace rigid::constraint
namespace rigid::geom {
class Vec2;
class Vec3;
}  // namespace rigid::geom
namespace rigid_impl::geom {
class RI_Vec2;
}  // namespace rigid_impl::geom

namespace rigid_impl::constraint {

class RI_PivotJoint final : public RI_Constraint {
public:
    RI_PivotJoint();
    ~RI_PivotJoint() override;

    rigid::constraint::PivotJoint* outer_zn = nullptr;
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
    double kMassa = 0;
    double kMassb = 0;
    double kMassc = 0;
    double jAccx = 0;
    double jAccy = 0;
    double jMax;
    double gamma = 0;
    double biasx = 0;
    double biasy = 0;
    // The position clock's time (space::RI_Space::posClock) when the
    // position step last found the anchors together; it holds while neither
    // body has moved since (phys::RI_Body::movedAt), and only from the time
    // `since` that the world's position iterations give (earlier marks are
    // of an earlier step, before the bodies were integrated).
    uint64_t idleAt = 0;
    bool stepped = false;

    int32_t ri_roles(phys::RI_Body** out) const override;
    void clearcache() override;
    void validate() override;
    void warmStart() override;
    bool preStep(double dt) override;
    bool applyImpulseVel() override;
    bool applyImpulsePos() override;
    // applyImpulsePos in the world's position iterations: passed over while
    // its idle mark holds; a push stamps both bodies with the clock and
    // advances it, as the contact rows' pushes do (dynamics::RI_PosRow).
    bool positionStep(uint64_t& clock, uint64_t since) {
        if (idleAt >= since && std::max(b1->movedAt, b2->movedAt) < idleAt) return false;
        switch (pullTogether()) {
            case PosOutcome::Idle:
                idleAt = clock;
                return false;
            case PosOutcome::Moved:
                b1->movedAt = clock;
                b2->movedAt = clock;
                ++clock;
                return false;
            case PosOutcome::Broke:
                break;
        }
        return true;
    }
    void draw(rigid::util::Debug* g) override;
    core::Ref<rigid::constraint::Constraint> copy(CopyTable* dict, CopyTable* todo) override;

    core::Ref<rigid::geom::Vec3> bodyImpulse(phys::RI_Body* b);
    // What a position step did: found the anchors together, moved the
    // bodies, or broke.
    enum class PosOutcome : uint8_t { Idle, Moved, Broke };
    PosOutcome pullTogether();
    void validate_a1();
    void invalidate_a1(geom::RI_Vec2* v);
    void setup_a1();
    void validate_a2();
    void invalidate_a2(geom::RI_Vec2* v);
    void setup_a2();
};

}  // namespace rigid_impl::constraint
