#pragma once
// A list of ConvexResults (rigid::util::TypedList): what a multiple convex
// cast answers, or a list of the program's own that casts add their hits to
// in order. It holds the public results themselves, nulls included.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::geom {

class ConvexResultList;
class ConvexResultIterator;

struct ConvexResultListTraits {
    using View = rigid_impl::util::RI_ConvexResultList;
    using List = ConvexResultList;
    using Iterator = ConvexResultIterator;
    static constexpr const char* name = "ConvexResultList";
    static constexpr bool acceptsNull = true;
    static ConvexResult* toPublic(ConvexResult* r) { return r; }
    static ConvexResult* toInternal(ConvexResult* r) { return r; }
};

RIGID_TYPED_LIST_MEMBER(ConvexResultList, ConvexResultIterator, ConvexResultListTraits)

}  // namespace rigid::geom
