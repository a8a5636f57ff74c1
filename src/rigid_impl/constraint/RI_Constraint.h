#pragma once
// The internal record of a constraint (a joint between bodies).
//
// Only what the body and compound model touch is here: the public twin, the
// parent compound and the space, and the constraint's id. The constraints
// complete this record; a body or compound reaches the rest of it through the
// world seam (RI_WorldSeam::visitBodies).
//
// `compound` and `space` are back pointers: the compound's or space's list
// holds the constraint, and each clears its pointer when it lets go.

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/RI_ID.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {
class RI_Space;
}

namespace rigid_impl::constraint {

class RI_Constraint : public core::Object {
public:
    // Every constraint of any kind draws its id from the one constraint sequence.
    RI_Constraint() : id(RI_ID::Constraint()) {}

    rigid::constraint::Constraint* outer = nullptr;
    int32_t id;
    phys::RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;
};

}  // namespace rigid_impl::constraint
