#include "rigid_impl/constraint/RI_Constraint.h"

#include "rigid_impl/space/RI_Component.h"

namespace rigid_impl::constraint {

RI_Constraint::RI_Constraint() : id(RI_ID::Constraint()) {}

RI_Constraint::~RI_Constraint() = default;

}  // namespace rigid_impl::constraint
