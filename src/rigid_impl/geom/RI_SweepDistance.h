#pragma once
// Closest distances between shapes, as static operations (an instance holds nothing).
//
// `distance` answers the signed distance of two convex shapes (positive
// apart, zero touching, negative the depth of an overlap) with a witness
// point on each and the unit axis from the first towards the second;
// `distanceBody` the least distance over the shape pairs of two bodies. Both
// read the shapes' cached world data and never validate it.

namespace rigid_impl::phys {
class RI_Body;
}
namespace rigid_impl::shape {
class RI_Shape;
}

namespace rigid_impl::geom {

class RI_Vec2;

class RI_SweepDistance final {
public:
    RI_SweepDistance() = delete;

    // The signed distance of s1 and s2. The witnesses (w1 on s1, w2 on s2)
    // and the axis are written, through their numbers only, when the answer
    // is below `bound`; the search may stop early once it cannot get below
    // it. A circle-and-polygon pair answers the value it reached (for an
    // early stop, the separation that passed the bound); two polygons answer
    // the bound itself.
    static double distance(shape::RI_Shape* s1, shape::RI_Shape* s2, RI_Vec2* w1, RI_Vec2* w2, RI_Vec2* axis,
                           double bound = 1e100);
    // The least distance over every shape of b1 against every shape of b2,
    // with that pair's witnesses in w1 (on b1) and w2; 1e100 when no pair
    // gets below it (w1 and w2 then untouched).
    static double distanceBody(phys::RI_Body* b1, phys::RI_Body* b2, RI_Vec2* w1, RI_Vec2* w2);
};

}  // namespace rigid_impl::geom
