/*
 * Expands the typed-list member definitions for ConvexResultList and its iterator in one place.
 */
#include "rigid/geom/ConvexResultList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::geom::ConvexResultList, "rigid.geom.ConvexResultList",
                               rigid::geom::ConvexResultIterator, "rigid.geom.ConvexResultIterator")
