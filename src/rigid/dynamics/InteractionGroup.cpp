/*
 * Links a public group with its engine twin in both directions, whichever of the two exists first.
 */
#include "rigid/dynamics/InteractionGroup.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_InteractionGroup;

InteractionGroup::InteractionGroup() : ri_inner(core::make<RI_InteractionGroup>()) { ri_inner->outer = this; }

InteractionGroup::InteractionGroup(RI_InteractionGroup* twin) : ri_inner(twin) { twin->outer = this; }

InteractionGroup::~InteractionGroup() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

}  // namespace rigid::dynamics

namespace rigid_impl::dynamics {

core::Ref<rigid::dynamics::InteractionGroup> RI_InteractionGroup::wrapper() {
    // `outer` is reused while the public group lives; its destructor clears the pointer, so a
    // later call makes a new group around the same twin.
    if (outer) return core::Ref<rigid::dynamics::InteractionGroup>(outer);
    return core::make<rigid::dynamics::InteractionGroup>(this);
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid::dynamics::InteractionGroup, "rigid.dynamics.InteractionGroup", core::Object)
