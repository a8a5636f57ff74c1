#pragma once
// A list of bodies (rigid::util::TypedList): a space's or a compound's
// bodies, the answer of a body's graph queries, or a list of the program's own.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/phys/Body.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::phys {

class BodyList;
class BodyIterator;

struct BodyListTraits {
    using View = rigid_impl::util::RI_BodyList;
    using List = BodyList;
    using Iterator = BodyIterator;
    static constexpr const char* name = "BodyList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Body> toPublic(rigid_impl::phys::RI_Body* b) { return b->wrapper(); }
    static rigid_impl::phys::RI_Body* toInternal(Body* b) { return b->ri_inner.get(); }
};

RIGID_TYPED_LIST_MEMBER(BodyList, BodyIterator, BodyListTraits)

}  // namespace rigid::phys
