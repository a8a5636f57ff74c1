#pragma once
// The read-only list that a world shows as its `arbiters`: one public
// ArbiterList that shows, without copying, the active arbiters of the
// world's four arbiter lists one after the other (collision arbiters that
// involve a body that is not dynamic, collision arbiters between dynamic
// bodies, fluid arbiters, sensor arbiters), each in its list's order.
//
// The class (RI_SpaceArbiterList, in the source: it derives the public list
// class, which an internal header cannot name) counts each list's active
// arbiters only after that list changed, and keeps a cursor per list so that
// reading by increasing index costs one step per arbiter. Changes through
// the list are refused quietly (push, unshift and remove answer false, pop
// and shift null, clear does nothing).
//
// Ownership: the world keeps the list (its `wrap_arbiters`) for its life;
// the list's `space` is a back pointer to that world, and its cursors borrow
// nodes of the world's lists.

#include "../util/RI_PublicSeams.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
}  // namespace rigid_impl::space

namespace rigid_impl::dynamics {

// A new list over the arbiters of `space` (made once per world, on the first
// read of its `arbiters`).
core::Ref<rigid::dynamics::ArbiterList> ri_makeSpaceArbiterList(space::RI_Space* space);

}  // namespace rigid_impl::dynamics
