/*
 * Expands the typed-list member definitions for GeomPolyList and its iterator.
 */
#include "rigid/geom/GeomPolyList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::geom::GeomPolyList, "rigid.geom.GeomPolyList", rigid::geom::GeomPolyIterator,
                               "rigid.geom.GeomPolyIterator")
