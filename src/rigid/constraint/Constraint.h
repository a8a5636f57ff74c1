#pragma once
// The public base of the constraints (joints between bodies).
//
// Only the facade's link to its twin is here so far: lists of constraints
// (a body's, a compound's, a callback type's) show constraints through it.
// The constraints complete this class.
//
// Ownership: the constraint owns its twin; the twin's `outer` is a back
// pointer cleared by the destructor.

#include "../../rigid_impl/constraint/RI_Constraint.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::constraint {

class Constraint : public core::Object {
    CORE_CLASS(Constraint)
public:
    ~Constraint() override;

    core::Ref<rigid_impl::constraint::RI_Constraint> ri_inner;
    // A debug drawer's walk skips the constraint when false.
    bool debugDraw = true;

protected:
    Constraint() = default;
};

}  // namespace rigid::constraint
