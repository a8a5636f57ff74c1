/*
 * Defines the ray result list and its iterator through one macro.
 */
#include "rigid/geom/RayResultList.h"

RIGID_DEFINE_TYPED_LIST_MEMBER(rigid::geom::RayResultList, "rigid.geom.RayResultList", rigid::geom::RayResultIterator,
                               "rigid.geom.RayResultIterator")
