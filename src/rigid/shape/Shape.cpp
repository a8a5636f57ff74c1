/*
 * Implements the public shape as a thin layer over its twin in `ri_inner`, which holds the state
 * that the getters and setters here read and write. Setters for material, filter and fluid
 * properties check the argument, ask the twin whether a step forbids the change, hand over the
 * internal record and return what the getter then reports. Scaling and transforming check their
 * numbers, refuse to flatten a polygon in a space, run the change under a mass check and finally
 * tell the twin that its geometry changed. bind() has to come before the other methods, because
 * they use `ri_inner` without testing it.
 */
#include "rigid/shape/Shape.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/FluidProperties.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/shape/ShapeType.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/callbacks/RI_CbType.h"
#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Checks.h"

namespace rigid::shape {

using rigid_impl::shape::RI_Shape;

namespace {

// A shape's local geometry (a circle's radius and centre, a polygon's local
// vertices), kept while a change runs that would leave the shape's body
// without mass, so that the shape can take it back.
class LocalGeometry {
public:
    // A circle stores three numbers (radius, then the centre's x and y); a polygon stores x and y
    // for each vertex in ring order, so a triangle stores six. restore() reads the same layout
    // back, so the shape must keep its kind and its vertex order in between.
    explicit LocalGeometry(RI_Shape& shape) : _shape(shape) {
        if (shape.isCircle()) {
            _numbers = {shape.circle->radius, shape.localCOMx, shape.localCOMy};
            return;
        }
        // The walk starts at `next` because `lverts` itself is the head of the list and is not
        // saved as a vertex. restore() starts at the same place.
        for (rigid_impl::geom::RI_Vec2* v = shape.polygon->lverts->next.get(); v; v = v->next.get()) {
            _numbers.push_back(v->x);
            _numbers.push_back(v->y);
        }
    }
    // Writes the fields directly, so each branch must end by invalidating what it wrote; otherwise
    // values derived from the refused geometry could stay in use.
    void restore() {
        if (_shape.isCircle()) {
            _shape.circle->radius = _numbers[0];
            _shape.circle->invalidate_radius();
            _shape.localCOMx = _numbers[1];
            _shape.localCOMy = _numbers[2];
            _shape.invalidate_localCOM();
            return;
        }
        size_t i = 0;
        // The second condition stops the walk when the saved numbers run out, so a longer ring
        // never reads past the vector.
        for (rigid_impl::geom::RI_Vec2* v = _shape.polygon->lverts->next.get(); v && i + 1 < _numbers.size();
             v = v->next.get(), i += 2) {
            v->x = _numbers[i];
            v->y = _numbers[i + 1];
        }
        _shape.polygon->invalidate_lverts();
    }

private:
    RI_Shape& _shape;
    std::vector<double> _numbers;
};

// A polygon of a body in a space must keep an area: the contact tests need
// a convex, simple ring, and a linear map keeps one unless it flattens it.
void refuseFlattening(const RI_Shape& shape, bool flattens) {
    // A polygon on no body, or on a body outside a space, may be flattened. Circles pass as well;
    // for them the mass check in changeGeometry is what can refuse.
    if (flattens && shape.isPolygon() && shape.body && shape.body->space)
        rigid_impl::shape::RI_Polygon::refuseInvalidInSpace();
}

// Runs a change of the shape's geometry. On a dynamic body in a space, a
// change that leaves the body without mass or inertia is refused, and the
// shape keeps its old geometry.
template <class Change>
void changeGeometry(RI_Shape& shape, Change change) {
    rigid_impl::phys::RI_Body* body = shape.body;
    // Without a dynamic body in a space there is no live mass to protect, so the change runs
    // directly and no copy of the geometry is made.
    if (!body || !body->space || !body->isDynamic()) {
        change();
        return;
    }
    LocalGeometry before(shape);
    change();
    try {
        // The check has to follow the change, since it judges the body with the new geometry. When
        // it throws, the old numbers go back first and the same error travels on, so scale() and
        // transform() do not reach their ri_geometryChanged call.
        body->ri_checkLiveMass();
    } catch (const core::Error&) {
        before.restore();
        throw;
    }
}

}  // namespace

Shape::~Shape() {
    // The twin can outlive this facade and may already be bound to a newer one, so the back
    // pointer is cleared only while it still names this object.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// Both references count the same twin, once as a shape and once as an interactor. The pointers
// back do not keep the facade alive, so the pair forms no ownership cycle.
void Shape::bind(RI_Shape* twin) {
    ri_inner = core::Ref<RI_Shape>(twin);
    ri_inner_i = core::Ref<rigid_impl::phys::RI_Interactor>(twin);
    twin->outer = this;
    twin->outer_i = this;
}

// Given records go through the public setters and their checks, while the ones taken here are
// assigned straight to the twin's fields.
void Shape::takeRecordsAndTag(const core::Ref<phys::Material>& material,
                              const core::Ref<dynamics::InteractionFilter>& filter) {
    RI_Shape& s = *ri_inner;
    if (material)
        set_material(material);
    else
        s.material = rigid_impl::phys::RI_Material::take();
    if (filter)
        set_filter(filter);
    else {
        s.filter = rigid_impl::dynamics::RI_InteractionFilter::take();
        // Assigning the field bypasses setFilter, so the shape has to take over the filter's words
        // in a step of its own.
        s.takeFilterWords(*s.filter);
    }
    s.insert_cbtype(rigid_impl::callbacks::RI_CbType::anyShape());
}

core::Ref<ShapeType> Shape::get_type() { return core::Ref<ShapeType>(RI_Shape::types(ri_inner->type)); }
bool Shape::isCircle() const { return ri_inner->isCircle(); }
bool Shape::isPolygon() const { return ri_inner->isPolygon(); }

core::Ref<phys::Body> Shape::get_body() { return ri_inner->body ? ri_inner->body->wrapper() : nullptr; }

// Setting the present body again does nothing, and null only takes the shape off its body. The
// result is read afresh from the twin, so it reports where the shape really ended up.
core::Ref<phys::Body> Shape::set_body(const core::Ref<phys::Body>& body) {
    core::Ref<phys::Body> cur = get_body();
    if (cur != body) {
        // Holds a reference across the move, so that leaving the old list cannot free the facade
        // before it joins the new one.
        core::Ref<Shape> self(this);
        if (cur) cur->get_shapes()->remove(self);
        if (body) body->get_shapes()->add(self);
    }
    return get_body();
}

core::Ref<Circle> Shape::get_castCircle() {
    return isCircle() ? core::ref_cast<Circle>(ri_inner->circle->wrapper()) : nullptr;
}

core::Ref<Polygon> Shape::get_castPolygon() {
    return isPolygon() ? core::ref_cast<Polygon>(ri_inner->polygon->wrapper()) : nullptr;
}

core::Ref<geom::Vec2> Shape::get_worldCOM() {
    RI_Shape& s = *ri_inner;
    // The view is made once and kept on the twin, so later reads return the same object. The
    // numbers given here may be stale; the `_validate` hook is tied to getworldCOM so that the
    // view can be brought up to date.
    if (!s.wrap_worldCOM) {
        s.wrap_worldCOM = rigid_impl::geom::RI_Vec2::takePublic(s.worldCOMx, s.worldCOMy, false);
        rigid_impl::geom::RI_Vec2& t = *s.wrap_worldCOM->ri_inner;
        t._inuse = true;
        t._immutable = true;
        t._validate = rigid_impl::util::RI_Fn<void()>::bind<&RI_Shape::getworldCOM>(&s);
    }
    return s.wrap_worldCOM;
}

core::Ref<geom::Vec2> Shape::get_localCOM() {
    RI_Shape& s = *ri_inner;
    if (!s.wrap_localCOM) {
        if (s.isCircle())
            s.circle->setupLocalCOM();
        else
            s.polygon->setupLocalCOM();
    }
    return s.wrap_localCOM;
}

// Writes into the shape's existing view instead of replacing it, so a view the program already
// holds stays the right one. Both numbers are read before the write, which lets the shape's own
// view be passed in, and the argument is released only after its last use.
core::Ref<geom::Vec2> Shape::set_localCOM(const core::Ref<geom::Vec2>& localCOM) {
    geom::Vec2::requireLive(localCOM.get(), "Shape::localCOM");
    core::Ref<geom::Vec2> view = get_localCOM();
    const double x = localCOM->readX();
    const double y = localCOM->readY();
    view->writePair(x, y);
    geom::Vec2::releaseWeak(localCOM);
    return view;
}

double Shape::get_area() {
    // One validation covers both area and inertia, so get_inertia makes the same call. Reading the
    // field without it could return a value from before the last geometry change.
    ri_inner->validate_area_inertia();
    return ri_inner->area;
}

double Shape::get_inertia() {
    ri_inner->validate_area_inertia();
    return ri_inner->inertia;
}

double Shape::get_angDrag() {
    ri_inner->validate_angDrag();
    return ri_inner->angDrag;
}

core::Ref<phys::Material> Shape::get_material() { return ri_inner->material->wrapper(); }

core::Ref<phys::Material> Shape::set_material(const core::Ref<phys::Material>& material) {
    rigid_impl::util::ri_requireArgument(material, "Shape::material");
    ri_inner->immutable_midstep("Shape::material");
    ri_inner->setMaterial(material->ri_inner.get());
    return get_material();
}

core::Ref<dynamics::InteractionFilter> Shape::get_filter() { return ri_inner->filter->wrapper(); }

core::Ref<dynamics::InteractionFilter> Shape::set_filter(const core::Ref<dynamics::InteractionFilter>& filter) {
    rigid_impl::util::ri_requireArgument(filter, "Shape::filter");
    ri_inner->immutable_midstep("Shape::filter");
    ri_inner->setFilter(filter->ri_inner.get());
    return get_filter();
}

core::Ref<phys::FluidProperties> Shape::get_fluidProperties() {
    RI_Shape& s = *ri_inner;
    // Reading can therefore change the twin: the new record is stored through setFluid, and the
    // next read finds it there.
    if (!s.fluidProperties) s.setFluid(core::make<phys::FluidProperties>()->ri_inner.get());
    return s.fluidProperties->wrapper();
}

core::Ref<phys::FluidProperties> Shape::set_fluidProperties(const core::Ref<phys::FluidProperties>& fluidProperties) {
    rigid_impl::util::ri_requireArgument(fluidProperties, "Shape::fluidProperties");
    ri_inner->immutable_midstep("Shape::fluidProperties");
    ri_inner->setFluid(fluidProperties->ri_inner.get());
    return get_fluidProperties();
}

bool Shape::get_fluidEnabled() const { return ri_inner->fluidEnabled; }

bool Shape::set_fluidEnabled(bool fluidEnabled) {
    RI_Shape& s = *ri_inner;
    s.immutable_midstep("Shape::fluidEnabled");
    s.fluidEnabled = fluidEnabled;
    // A shape that acts as a fluid must have properties, so defaults are made if there are none.
    // Switching the flag off leaves them in place for the next time.
    if (fluidEnabled && !s.fluidProperties) set_fluidProperties(core::make<phys::FluidProperties>());
    s.wake();
    return s.fluidEnabled;
}

bool Shape::get_sensorEnabled() const { return ri_inner->sensorEnabled; }

bool Shape::set_sensorEnabled(bool sensorEnabled) {
    RI_Shape& s = *ri_inner;
    s.immutable_midstep("Shape::sensorEnabled");
    // Compared before the flag is overwritten. sensingChanged then runs after the write, sees the
    // new value, and is skipped when the same value is set again; the wake happens either way.
    const bool changed = s.sensorEnabled != sensorEnabled;
    s.sensorEnabled = sensorEnabled;
    if (changed) s.sensingChanged();
    s.wake();
    return s.sensorEnabled;
}

core::Ref<geom::AABB> Shape::get_bounds() { return ri_inner->aabb->wrapper(); }

core::Ref<Shape> Shape::translate(const core::Ref<geom::Vec2>& translation) {
    geom::Vec2::requireLive(translation.get(), "Shape::translate");
    // The argument is released on this path too, before the refusal, because the release at the
    // end is not reached.
    if (!std::isfinite(translation->readX()) || !std::isfinite(translation->readY())) {
        geom::Vec2::releaseWeak(translation);
        rigid_impl::util::ri_refuseNonFinite("Shape::translate");
    }
    // A zero translation skips both the move and the geometry notice, so nothing derived is thrown
    // away for it.
    if (translation->lsq() > 0) {
        const double x = translation->readX();
        const double y = translation->readY();
        if (isCircle())
            ri_inner->circle->translate_(x, y);
        else
            ri_inner->polygon->translate_(x, y);
        ri_inner->ri_geometryChanged();
    }
    geom::Vec2::releaseWeak(translation);
    return core::Ref<Shape>(this);
}

core::Ref<Shape> Shape::scale(double scaleX, double scaleY) {
    rigid_impl::util::ri_requireFinite(scaleX, "Shape::scale");
    rigid_impl::util::ri_requireFinite(scaleY, "Shape::scale");
    // Only a factor of exactly zero flattens: scale(2, 0) is refused for a polygon in a space,
    // while the mirroring scale(-1, 1) goes on.
    refuseFlattening(*ri_inner, scaleX == 0 || scaleY == 0);
    changeGeometry(*ri_inner, [&] {
        if (isPolygon()) {
            ri_inner->polygon->scale_(scaleX, scaleY);
        } else {
            // A circle stays a circle: only a uniform scale (up to signs) reaches it.
            const double d = scaleX * scaleX - scaleY * scaleY;
            // Squaring both sides compares sizes without regard to sign. scale(2, -2) gives d = 4
            // - 4 = 0 and reaches the circle; scale(2, 1) gives d = 3 and is ignored for any
            // epsilon up to 3.
            const double epsilon = Config::epsilon;
            if (d * d < epsilon * epsilon) ri_inner->circle->scale_(scaleX, scaleY);
        }
    });
    ri_inner->ri_geometryChanged();
    return core::Ref<Shape>(this);
}

core::Ref<Shape> Shape::rotate(double angle) {
    // Must come before the fmod test: the remainder of an infinite angle is NaN, which compares
    // unequal to zero and would send NaN into the geometry.
    rigid_impl::util::ri_requireFinite(angle, "Shape::rotate");
    // A whole number of turns changes nothing.
    if (std::fmod(angle, rigid_impl::RI_Const::PI + rigid_impl::RI_Const::PI) != 0) {
        // rotate_ takes the sine first and the cosine second, for circles and polygons alike.
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        if (isCircle())
            ri_inner->circle->rotate_(s, c);
        else
            ri_inner->polygon->rotate_(s, c);
        ri_inner->ri_geometryChanged();
    }
    return core::Ref<Shape>(this);
}

core::Ref<Shape> Shape::transform(const core::Ref<geom::Mat23>& matrix) {
    rigid_impl::util::ri_requireArgument(matrix, "Shape::transform");
    const rigid_impl::geom::RI_Mat23& m = *matrix->ri_inner;
    for (const double entry : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        rigid_impl::util::ri_requireFinite(entry, "Shape::transform");
    // A zero determinant means that the matrix maps the plane onto a line or a point. With a = 1,
    // b = 2, c = 2, d = 4 it is 4 - 4 = 0. The translation entries play no part.
    refuseFlattening(*ri_inner, m.a * m.d - m.b * m.c == 0);
    changeGeometry(*ri_inner, [&] {
        if (isPolygon())
            ri_inner->polygon->transform_(*matrix);
        else if (matrix->equiorthogonal())
            ri_inner->circle->transform_(*matrix);
    });
    ri_inner->ri_geometryChanged();
    return core::Ref<Shape>(this);
}

bool Shape::contains(const core::Ref<geom::Vec2>& point) {
    geom::Vec2::requireLive(point.get(), "Shape::contains");
    const double x = point->readX();
    const double y = point->readY();
    // The answer is kept in a local so that the point can be released after the test and before
    // the return.
    const bool inside = ri_inner->containsPoint(x, y);
    geom::Vec2::releaseWeak(point);
    return inside;
}

core::Ref<Shape> Shape::copy() { return ri_inner->copy(); }

std::string Shape::toString() const {
    return std::string(isCircle() ? "Circle" : "Polygon") + "#" + core::formatInt(ri_inner->id);
}

}  // namespace rigid::shape

// Makes these members reachable by name. An entry with one function is read-only; the two switches
// also have a setter, which goes through the public method and so keeps its mid-step check and
// wake.
CORE_DEFINE_CLASS(rigid::shape::Shape, "rigid.shape.Shape", rigid::phys::Interactor, [](core::ClassInfo& c) {
    using T = rigid::shape::Shape;
    c.property("area", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_area()); });
    c.property("inertia", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_inertia()); });
    c.property("angDrag", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_angDrag()); });
    c.property("bounds", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_bounds()); });
    c.property(
        "sensorEnabled", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_sensorEnabled()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_sensorEnabled(v.asBool()); });
    c.property(
        "fluidEnabled", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_fluidEnabled()); },
        [](core::Object& o, const core::Value& v) { static_cast<T&>(o).set_fluidEnabled(v.asBool()); });
})
