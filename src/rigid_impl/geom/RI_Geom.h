#pragma once
// Geometry steps shared by the broadphases' queries and the public geometry
// operations on shapes that need not be in any world.

namespace rigid_impl::shape {
class RI_Shape;
}  // namespace rigid_impl::shape

namespace rigid_impl::geom {

class RI_Geom final {
public:
    RI_Geom() = delete;

    // Brings every piece of a shape's world data up to date: a polygon's
    // world edges, the shape's box and its world centre. Only a shape on a
    // body has world data; one without is left as it is.
    static void validateShape(shape::RI_Shape* s);
};

}  // namespace rigid_impl::geom
