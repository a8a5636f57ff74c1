#pragma once
// A constraint the program defines: a subclass gives the number of rows,
// registers its bodies (registerBody_) and overrides the hooks that supply
// its geometry; the world solves it like the built-in joints, stiff or soft,
// limited, breakable and warm-started.
//
// Hooks, called by the solver at fixed points of each step: prepare_ (from
// the bodies' state, what the other hooks of the pass need), position_ (the
// positional error of each row), velocity_ (its rate of change), eff_mass_
// (the effective mass K, symmetric positive semi-definite, as its upper
// triangle row by row), impulse_ (what a row-space impulse does to one
// body), and optionally clamp_ (limited rows), validate_, broken_, draw_ and
// copy_. The arrays a hook receives are the solver's own.
//
// A facade over rigid_impl::constraint::RI_UserConstraint (`ri_inner_zn`,
// the same record as the base's `ri_inner`). A user constraint cannot be
// copied: `copy` raises "not done yet".

#include <cstdint>
#include <vector>

#include "../../rigid_impl/constraint/RI_UserConstraint.h"
#include "core/ClassInfo.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"

namespace rigid::util {
class Debug;
}  // namespace rigid::util

namespace rigid::constraint {

class UserConstraint : public Constraint {
    CORE_CLASS(UserConstraint)
public:
    // More than RI_UserConstraint::maxRows (64) dimensions raise core::Error.
    explicit UserConstraint(int32_t dimensions, bool velocityOnly = false);

    core::Ref<rigid_impl::constraint::RI_UserConstraint> ri_inner_zn;

    core::Ref<geom::MatMN> impulse() override;
    core::Ref<geom::Vec3> bodyImpulse(const core::Ref<phys::Body>& body) override;

    // A vector whose every change calls invalidate_.
    core::Ref<geom::Vec2> bindVec2_();
    virtual core::Ref<UserConstraint> copy_();
    virtual void broken_();
    virtual void validate_();
    virtual void draw_(util::Debug* debug);
    virtual void prepare_();
    virtual void position_(std::vector<double>& err);
    virtual void velocity_(std::vector<double>& err);
    virtual void eff_mass_(std::vector<double>& eff);
    virtual void clamp_(std::vector<double>& jAcc);
    virtual void impulse_(std::vector<double>& imp, const core::Ref<phys::Body>& body,
                          const core::Ref<geom::Vec3>& out);
    // A setting of the subclass changed: wakes the constraint in its space.
    void invalidate_();
    // Moves a role from oldBody to newBody (counted: a body may fill several
    // roles); answers newBody, for the subclass to store.
    core::Ref<phys::Body> registerBody_(const core::Ref<phys::Body>& oldBody, const core::Ref<phys::Body>& newBody);
};

}  // namespace rigid::constraint
