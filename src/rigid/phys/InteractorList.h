#pragma once
// A list of interactors (rigid::util::TypedList): the interactors in a world
// that carry a callback type or belong to an interaction group, or a list of
// the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/phys/Interactor.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::phys {

class InteractorList;
class InteractorIterator;

struct InteractorListTraits {
    using View = rigid_impl::util::RI_InteractorList;
    using List = InteractorList;
    using Iterator = InteractorIterator;
    static constexpr const char* name = "InteractorList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Interactor> toPublic(rigid_impl::phys::RI_Interactor* i) { return i->wrapper(); }
    static rigid_impl::phys::RI_Interactor* toInternal(Interactor* i) { return i->ri_inner_i.get(); }
};

RIGID_TYPED_LIST_MEMBER(InteractorList, InteractorIterator, InteractorListTraits)

}  // namespace rigid::phys
