#pragma once
// A list of editable polygons (rigid::util::TypedList): what the polygon
// decompositions, cuts and marching squares answer, or a list of the
// program's own that they add their pieces to.
//
// The list holds the polygons' internal records. A polygon that only the list
// still holds keeps its ring there; reading it out binds a polygon from the
// pool (or a new one) to that ring when its old one is gone. The toolkit adds
// its pieces as records alone, so a piece read out and disposed goes back to
// the pool and the next operation makes no new polygon.

#include "../../rigid_impl/util/RI_ListView.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/util/TypedListMember.h"

namespace rigid::geom {

class GeomPolyList;
class GeomPolyIterator;

struct GeomPolyListTraits {
    using View = rigid_impl::util::RI_GeomPolyList;
    using List = GeomPolyList;
    using Iterator = GeomPolyIterator;
    static constexpr const char* name = "GeomPolyList";
    static constexpr bool acceptsNull = false;
    static core::Ref<GeomPoly> toPublic(rigid_impl::geom::RI_GeomPoly* p) { return GeomPoly::ri_shown(p); }
    static rigid_impl::geom::RI_GeomPoly* toInternal(GeomPoly* p) { return p->ri_listed(); }
};

RIGID_TYPED_LIST_MEMBER(GeomPolyList, GeomPolyIterator, GeomPolyListTraits)

}  // namespace rigid::geom
