#pragma once
// A list of RayResults (rigid::util::TypedList): what a multiple ray cast
// answers, or a list of the program's own that casts add their hits to in
// order. It holds the public results themselves, nulls included.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/geom/RayResult.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::geom {

class RayResultList;
class RayResultIterator;

struct RayResultListTraits {
    using View = rigid_impl::util::RI_RayResultList;
    using List = RayResultList;
    using Iterator = RayResultIterator;
    static constexpr const char* name = "RayResultList";
    static constexpr bool acceptsNull = true;
    static RayResult* toPublic(RayResult* r) { return r; }
    static RayResult* toInternal(RayResult* r) { return r; }
};

RIGID_TYPED_LIST_MEMBER(RayResultList, RayResultIterator, RayResultListTraits)

}  // namespace rigid::geom
