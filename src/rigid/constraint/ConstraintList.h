#pragma once
// A list of constraints (rigid::util::TypedList): a body's, a compound's or a
// space's constraints, or a list of the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::constraint {

class ConstraintList;
class ConstraintIterator;

struct ConstraintListTraits {
    using View = rigid_impl::util::RI_ConstraintList;
    using List = ConstraintList;
    using Iterator = ConstraintIterator;
    static constexpr const char* name = "ConstraintList";
    static constexpr bool acceptsNull = false;
    static Constraint* toPublic(rigid_impl::constraint::RI_Constraint* c) { return c->outer; }
    static rigid_impl::constraint::RI_Constraint* toInternal(Constraint* c) { return c->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(ConstraintList, ConstraintIterator, ConstraintListTraits)

}  // namespace rigid::constraint
