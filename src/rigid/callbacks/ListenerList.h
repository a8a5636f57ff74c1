#pragma once
// A list of listeners (rigid::util::TypedList): a world's `listeners`, whose
// hooks move a listener in and out of the world, or a list of the program's
// own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/callbacks/Listener.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::callbacks {

class ListenerList;
class ListenerIterator;

struct ListenerListTraits {
    using View = rigid_impl::util::RI_ListenerList;
    using List = ListenerList;
    using Iterator = ListenerIterator;
    static constexpr const char* name = "ListenerList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Listener> toPublic(rigid_impl::callbacks::RI_Listener* l) { return l->wrapper(); }
    static rigid_impl::callbacks::RI_Listener* toInternal(Listener* l) { return l->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(ListenerList, ListenerIterator, ListenerListTraits)

}  // namespace rigid::callbacks
