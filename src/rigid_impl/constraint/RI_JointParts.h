#pragma once
// Pieces the joints' own sources share beyond the arithmetic: the binding
// of a copied joint's body role, and the picture of a length range.

#include <cstdint>

#include "../phys/RI_Body.h"
#include "core/Object.h"

namespace rigid::constraint {
class Constraint;
}  // namespace rigid::constraint
namespace rigid::geom {
class Vec2;
}  // namespace rigid::geom
namespace rigid::util {
class Debug;
}  // namespace rigid::util

namespace rigid_impl::constraint::joint_parts {

// Sets the body role `Role` of the public joint `Public` (a copy, in no
// space: no list changes, nothing wakes), for RI_Constraint::bindCopyRole.
template <class Public, auto Role>
void setCopyRole(rigid::constraint::Constraint* copy, phys::RI_Body* body) {
    (static_cast<Public*>(copy)->ri_inner_zn.get()->*Role) = core::Ref<phys::RI_Body>(body);
}

// The range [lo, hi] of a length laid out symmetrically about the middle of
// a1 and a2 along the unit (ux, uy): lo in colour ca, the rest up to hi in
// cb; for a soft joint a spring from the range's end to each anchor when the
// present length nl is outside it.
void drawLengthRange(rigid::util::Debug* g, const core::Ref<rigid::geom::Vec2>& a1,
                     const core::Ref<rigid::geom::Vec2>& a2, double ux, double uy, double nl, double lo, double hi,
                     bool soft, int32_t ca, int32_t cb);

}  // namespace rigid_impl::constraint::joint_parts
