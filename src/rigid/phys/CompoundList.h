#pragma once
// A list of compounds (rigid::util::TypedList): a space's or a compound's
// compounds, or a list of the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/phys/Compound.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::phys {

class CompoundList;
class CompoundIterator;

struct CompoundListTraits {
    using View = rigid_impl::util::RI_CompoundList;
    using List = CompoundList;
    using Iterator = CompoundIterator;
    static constexpr const char* name = "CompoundList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Compound> toPublic(rigid_impl::phys::RI_Compound* c) { return c->wrapper(); }
    static rigid_impl::phys::RI_Compound* toInternal(Compound* c) { return c->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(CompoundList, CompoundIterator, CompoundListTraits)

}  // namespace rigid::phys
