#pragma once
// Small scenes of the physics model for tests and benchmarks: polygons from
// lists of points, boxes, and bodies carrying them.

#include <initializer_list>
#include <utility>

#include "core/Record.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"

namespace testsupport {

using Points = std::initializer_list<std::pair<double, double>>;

// A core::Array of new (not weak) vectors at the points.
inline core::Ref<core::Array> pointArray(Points points) {
    auto array = core::make<core::Array>();
    for (const auto& [x, y] : points) array->push(rigid::geom::Vec2::get(x, y));
    return array;
}

inline core::Ref<rigid::shape::Polygon> polygonOf(Points points) {
    return core::make<rigid::shape::Polygon>(core::Value(pointArray(points)));
}

inline core::Ref<rigid::shape::Polygon> boxPolygon(double width, double height) {
    return core::make<rigid::shape::Polygon>(core::Value(rigid::shape::Polygon::box(width, height)));
}

// A body of the given type at (x, y) carrying one shape.
inline core::Ref<rigid::phys::Body> bodyWith(const core::Ref<rigid::shape::Shape>& shape, double x = 0, double y = 0,
                                             core::Ref<rigid::phys::BodyType> type = nullptr) {
    auto body = core::make<rigid::phys::Body>(type, rigid::geom::Vec2::weak(x, y));
    body->get_shapes()->add(shape);
    return body;
}

// A body of the given type at (x, y), turned by `rotation`, carrying one
// shape whose world data (centre, vertices, edges, box, sweep radius) is
// brought up to date, as the world does before its narrow tests.
inline core::Ref<rigid::phys::Body> placedBody(const core::Ref<rigid::shape::Shape>& shape, double x, double y,
                                               double rotation = 0, core::Ref<rigid::phys::BodyType> type = nullptr) {
    auto body = bodyWith(shape, x, y, std::move(type));
    if (rotation != 0) body->set_rotation(rotation);
    rigid_impl::shape::RI_Shape& s = *shape->ri_inner;
    s.validate_worldCOM();
    s.validate_sweepRadius();
    if (s.polygon) {
        s.polygon->validate_gverts();
        s.polygon->validate_gaxi();
    }
    s.validate_aabb();
    return body;
}

}  // namespace testsupport
