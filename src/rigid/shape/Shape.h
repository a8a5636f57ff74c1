#pragma once
// The public base of the shapes (Circle, Polygon): the part of a body that
// gives it extent and surface. A shape carries its geometry, the material
// that sets its friction, bounciness and density, the interaction filter that
// decides what it collides with, senses or floats in, and the fluid
// properties used while it acts as a fluid. It is an interactor.
//
// A facade over rigid_impl::shape::RI_Shape (`ri_inner`, the same record as
// the interactor's `ri_inner_i`); derived values (area, inertia, angular
// drag, centres of mass, bounds) are computed by the twin when read, only
// when stale. Materials, filters and fluid properties are shared by
// reference between shapes.
//
// Ownership: the shape owns its twin; the body's shape list holds the twin
// (not the facade), and hands out a new facade bound to it when the program
// let go of this one.

#include <string>

#include "../../rigid_impl/shape/RI_Shape.h"
#include "core/ClassInfo.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Interactor.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/ShapeType.h"

namespace rigid::phys {
class Body;
}  // namespace rigid::phys

namespace rigid::shape {

class Circle;
class Polygon;

class Shape : public phys::Interactor {
    CORE_CLASS(Shape)
public:
    ~Shape() override;

    core::Ref<rigid_impl::shape::RI_Shape> ri_inner;

    core::Ref<ShapeType> get_type();
    bool isCircle() const;
    bool isPolygon() const;
    core::Ref<phys::Body> get_body();
    // Moves the shape to another body's shape list (out of its present one).
    core::Ref<phys::Body> set_body(const core::Ref<phys::Body>& body);
    core::Ref<Circle> get_castCircle();
    core::Ref<Polygon> get_castPolygon();
    // The world centre of mass: a read-only view, recomputed while the shape
    // is on a body.
    core::Ref<geom::Vec2> get_worldCOM();
    // The local centre of mass; writing it moves the shape.
    core::Ref<geom::Vec2> get_localCOM();
    core::Ref<geom::Vec2> set_localCOM(const core::Ref<geom::Vec2>& localCOM);
    double get_area();
    double get_inertia();
    double get_angDrag();
    core::Ref<phys::Material> get_material();
    core::Ref<phys::Material> set_material(const core::Ref<phys::Material>& material);
    core::Ref<dynamics::InteractionFilter> get_filter();
    core::Ref<dynamics::InteractionFilter> set_filter(const core::Ref<dynamics::InteractionFilter>& filter);
    // Made with the defaults on first read when the shape has none.
    core::Ref<phys::FluidProperties> get_fluidProperties();
    core::Ref<phys::FluidProperties> set_fluidProperties(const core::Ref<phys::FluidProperties>& fluidProperties);
    bool get_fluidEnabled() const;
    bool set_fluidEnabled(bool fluidEnabled);
    bool get_sensorEnabled() const;
    bool set_sensorEnabled(bool sensorEnabled);
    // The world box: the same object on every read, brought up to date by
    // reading it.
    core::Ref<geom::AABB> get_bounds();

    // Transforms of the shape in its body's frame. A circle takes only a
    // uniform scale and an equiorthogonal matrix, and ignores the others.
    core::Ref<Shape> translate(const core::Ref<geom::Vec2>& translation);
    core::Ref<Shape> scale(double scaleX, double scaleY);
    core::Ref<Shape> rotate(double angle);
    core::Ref<Shape> transform(const core::Ref<geom::Mat23>& matrix);
    // Whether a world point lies in the shape (on a circle's rim: no; on a
    // polygon's edge: yes).
    bool contains(const core::Ref<geom::Vec2>& point);
    // An unowned copy sharing this shape's material, filter and fluid
    // properties, with its own copy of the user data.
    core::Ref<Shape> copy();

    // "Circle#" or "Polygon#" and the id.
    std::string toString() const override;

protected:
    Shape() = default;
    // Binds the facade and a twin both ways.
    void bind(rigid_impl::shape::RI_Shape* twin);
    // The last steps of a new circle or polygon: the given material and
    // filter, or records from their pools as they lie there; then the
    // built-in shape type.
    void takeRecordsAndTag(const core::Ref<phys::Material>& material,
                           const core::Ref<dynamics::InteractionFilter>& filter);
};

}  // namespace rigid::shape
