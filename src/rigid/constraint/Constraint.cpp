#include "rigid/constraint/Constraint.h"

namespace rigid::constraint {

Constraint::~Constraint() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

}  // namespace rigid::constraint

CORE_DEFINE_CLASS(rigid::constraint::Constraint, "rigid.constraint.Constraint", core::Object)
