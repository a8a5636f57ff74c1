#pragma once
// An interaction group: interactors that share a group (directly or through
// an owner) ignore each other unless the group says otherwise.
//
// Only the facade's link to its twin is here so far; the world's groups
// complete this class.
//
// Ownership: the group owns its twin; the twin's `outer` is a back pointer
// cleared by the destructor.

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid_impl/dynamics/RI_InteractionGroup.h"

namespace rigid::dynamics {

class InteractionGroup : public core::Object {
    CORE_CLASS(InteractionGroup)
public:
    InteractionGroup();
    // The public object of an engine twin that has none (its `wrapper`).
    explicit InteractionGroup(rigid_impl::dynamics::RI_InteractionGroup* twin);
    ~InteractionGroup() override;

    core::Ref<rigid_impl::dynamics::RI_InteractionGroup> ri_inner;
};

}  // namespace rigid::dynamics
