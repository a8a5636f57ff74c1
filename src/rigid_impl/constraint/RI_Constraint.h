#pragma once
// The internal record of a constraint (a joint between bodies).
//
// Here is what the body and compound model and the world touch: the public
// twin, the parent compound and the space, the id, the flags the solver
// reads, the island component and callback-type set, and the operations the
// world calls, which the joint kinds override (the base answers as a
// constraint that joins nothing: it never breaks and wakes nothing). A body
// or compound reaches the joined bodies through the world seam
// (RI_WorldSeam::visitBodies).
//
// `compound` and `space` are back pointers: the compound's or space's list
// holds the constraint, and each clears its pointer when it lets go.

#include <cstdint>

#include "../RI_ID.h"
#include "../callbacks/RI_CbSet.h"
#include "../util/RI_ElementTypes.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_Space;
class RI_Component;
}  // namespace rigid_impl::space

namespace rigid::util {
class Debug;
}  // namespace rigid::util

namespace rigid_impl::constraint {

class RI_Constraint : public core::Object {
public:
    // Every constraint of any kind draws its id from the one constraint sequence.
    // Out of line: a constructor that may unwind destroys the component
    // reference, whose class is only declared here.
    RI_Constraint();
    ~RI_Constraint() override;

    rigid::constraint::Constraint* outer = nullptr;
    int32_t id;
    phys::RI_Compound* compound = nullptr;
    space::RI_Space* space = nullptr;
    bool active = true;
    bool stiff = true;
    bool velocity_ = false;
    bool removeOnBreak = true;
    // Keeps the joined bodies from interacting.
    bool ignore = false;
    // While active in a space.
    core::Ref<space::RI_Component> component;
    core::Ref<callbacks::RI_CbSet> cbSet;

    // Entering and leaving a space (the world has set and then clears `space`).
    virtual void addedToSpace() {}
    virtual void removedFromSpace() {}
    // The solver's steps; true means the constraint broke.
    virtual bool preStep(double) { return false; }
    virtual void warmStart() {}
    virtual bool applyImpulseVel() { return false; }
    virtual bool applyImpulsePos() { return false; }
    virtual void broken() {}
    virtual void clearcache() {}
    // Whether the two body ids are those of two bodies it joins.
    virtual bool pair_exists(int32_t, int32_t) { return false; }
    // Wakes its dynamic bodies; unites its component with theirs.
    virtual void wake_connected() {}
    virtual void forest() {}
    // Draws the constraint through the drawer's primitives; a constraint
    // that joins nothing draws nothing.
    virtual void draw(rigid::util::Debug* /*drawer*/) {}
};

}  // namespace rigid_impl::constraint
