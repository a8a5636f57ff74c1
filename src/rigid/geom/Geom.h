#pragma once
// Questions about shapes and bodies that need no space: the closest distance
// between two shapes or two bodies with a closest point on each, whether two
// shapes or two bodies overlap, and whether one shape contains another.
//
// Every query first brings the world data of the shapes it reads up to date
// from their bodies, so it may be asked at any time, between steps or of
// bodies in no space. Distances are signed: the gap between separated
// shapes, or minus the depth of an overlap. Output vectors are written in
// place: only their numbers change (a view given as output does not pass the
// value on to its owner) and weak outputs are not released.
//
// A shape must be on a body (its world data comes from the body's pose) and
// a polygon must have at least one edge: anything else, or a null argument,
// raises core::Error. A class of statics only.

#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::shape {
class Shape;
}
namespace rigid::phys {
class Body;
}

namespace rigid::geom {

class Geom : public core::Object {
    CORE_CLASS(Geom)
public:
    Geom() = default;

    // out1 receives a point of shape1, out2 a point of shape2.
    static double distance(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2,
                           const core::Ref<Vec2>& out1, const core::Ref<Vec2>& out2);
    // The least distance over every shape of body1 against every shape of
    // body2, the first pair reaching it giving the points; 1e100, with the
    // outputs untouched, when either body has no shape.
    static double distanceBody(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                               const core::Ref<Vec2>& out1, const core::Ref<Vec2>& out2);
    // Touching counts as overlapping.
    static bool intersects(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2);
    static bool intersectsBody(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2);
    // Whether shape2 lies wholly inside shape1, touching from inside allowed.
    static bool contains(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2);
};

}  // namespace rigid::geom
