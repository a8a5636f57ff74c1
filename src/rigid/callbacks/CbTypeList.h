#pragma once
// A list of callback types (rigid::util::TypedList): an interactor's
// `cbTypes`, a listener option's includes and excludes, or a list of the
// program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::callbacks {

class CbTypeList;
class CbTypeIterator;

struct CbTypeListTraits {
    using View = rigid_impl::util::RI_CbTypeList;
    using List = CbTypeList;
    using Iterator = CbTypeIterator;
    static constexpr const char* name = "CbTypeList";
    static constexpr bool acceptsNull = false;
    static core::Ref<CbType> toPublic(rigid_impl::callbacks::RI_CbType* t) { return t->wrapper(); }
    static rigid_impl::callbacks::RI_CbType* toInternal(CbType* t) { return t->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(CbTypeList, CbTypeIterator, CbTypeListTraits)

}  // namespace rigid::callbacks
