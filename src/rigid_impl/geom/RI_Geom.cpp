/*
 * Refreshes a shape's cached world data, running a polygon's own step before the box and centre.
 */
#include "rigid_impl/geom/RI_Geom.h"

#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace rigid_impl::geom {

void RI_Geom::validateShape(shape::RI_Shape* s) {
    if (s->isPolygon()) s->polygon->validate_gaxi();
    s->validate_aabb();
    s->validate_worldCOM();
}

}  // namespace rigid_impl::geom
