#pragma once
// Shapes placed in the world for the narrow tests (overlap, contacts, fluid
// overlap, distances and sweeps): each on a body of its own at a given pose,
// with its world data brought up to date as the world does before it tests a
// pair. The scene keeps the bodies alive; the tests get the internal shapes.

#include <functional>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "support/RigidModel.h"

namespace testsupport {

class NarrowScene {
public:
    // A circle of radius r centred on its body at (x, y).
    rigid_impl::shape::RI_Shape* circle(double r, double x, double y, core::Ref<rigid::phys::BodyType> type = nullptr) {
        return place(core::make<rigid::shape::Circle>(r), x, y, 0, std::move(type));
    }
    // A width x height box centred on its body at (x, y), turned by `rotation`.
    rigid_impl::shape::RI_Shape* box(double width, double height, double x, double y, double rotation = 0,
                                     core::Ref<rigid::phys::BodyType> type = nullptr) {
        return place(boxPolygon(width, height), x, y, rotation, std::move(type));
    }
    // A polygon of the given local vertices on its body at (x, y).
    rigid_impl::shape::RI_Shape* polygon(Points points, double x, double y, double rotation = 0,
                                         core::Ref<rigid::phys::BodyType> type = nullptr) {
        return place(polygonOf(points), x, y, rotation, std::move(type));
    }
    rigid_impl::shape::RI_Shape* place(const core::Ref<rigid::shape::Shape>& shape, double x, double y,
                                       double rotation = 0, core::Ref<rigid::phys::BodyType> type = nullptr) {
        bodies.push_back(placedBody(shape, x, y, rotation, std::move(type)));
        return shape->ri_inner.get();
    }

    // Brings a shape's world data up to date after its body moved.
    static void refresh(rigid_impl::shape::RI_Shape* s) {
        s->validate_worldCOM();
        if (s->polygon) {
            s->polygon->validate_gverts();
            s->polygon->validate_gaxi();
        }
        s->validate_aabb();
    }

    std::vector<core::Ref<rigid::phys::Body>> bodies;
};

// A shape to be placed in a scene, for tables of cases that build a fresh
// scene per case.
using MakeShape = std::function<rigid_impl::shape::RI_Shape*(NarrowScene&)>;

inline MakeShape circleAt(double r, double x, double y) {
    return [=](NarrowScene& s) { return s.circle(r, x, y); };
}
inline MakeShape boxAt(double width, double height, double x, double y, double rotation = 0) {
    return [=](NarrowScene& s) { return s.box(width, height, x, y, rotation); };
}

}  // namespace testsupport
