/*
 * Defines the constraint list and its iterator and registers both runtime names.
 */
#include "rigid/constraint/ConstraintList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::constraint::ConstraintList, "rigid.constraint.ConstraintList",
                               rigid::constraint::ConstraintIterator, "rigid.constraint.ConstraintIterator")
