#pragma once
// A list of interaction groups (rigid::util::TypedList): the subgroups of a
// group, or a list of the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::dynamics {

class InteractionGroupList;
class InteractionGroupIterator;

struct InteractionGroupListTraits {
    using View = rigid_impl::util::RI_InteractionGroupList;
    using List = InteractionGroupList;
    using Iterator = InteractionGroupIterator;
    static constexpr const char* name = "InteractionGroupList";
    static constexpr bool acceptsNull = false;
    static core::Ref<InteractionGroup> toPublic(rigid_impl::dynamics::RI_InteractionGroup* g) { return g->wrapper(); }
    static rigid_impl::dynamics::RI_InteractionGroup* toInternal(InteractionGroup* g) { return g->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(InteractionGroupList, InteractionGroupIterator, InteractionGroupListTraits)

}  // namespace rigid::dynamics
