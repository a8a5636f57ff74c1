#pragma once
// The internal record of an interaction group: interactors that share a group
// (directly or through an owner) ignore each other unless the group says
// otherwise.
//
// Only what the interactor model touches is here: the public twin and the
// list of the group's interactors that are in a space (kept by the
// interactors as they enter and leave). The world's groups complete this
// record.

#include "core/Object.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_PublicSeams.h"

namespace rigid_impl::dynamics {

class RI_InteractionGroup : public core::Object {
public:
    RI_InteractionGroup() : interactors(core::make<util::RIList_RI_Interactor>()) {}

    rigid::dynamics::InteractionGroup* outer = nullptr;
    core::Ref<util::RIList_RI_Interactor> interactors;

    // The public group, made anew (bound to this record) when it has none.
    core::Ref<rigid::dynamics::InteractionGroup> wrapper();
};

}  // namespace rigid_impl::dynamics
