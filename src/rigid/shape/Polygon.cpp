/*
 * Builds polygons from vertex sources, hands out their live lists and makes ready vertex arrays.
 * The constructor binds a new twin and then pushes copies of the given vertices through the same
 * local list that callers get. The lists are made on first request and kept on the twin. The
 * static makers need no polygon: they return plain arrays that can be passed to the constructor.
 */
#include "rigid/shape/Polygon.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/geom/VertexSource.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_LentArrays.h"

namespace rigid::shape {

using geom::Vec2;
using rigid_impl::shape::RI_Polygon;

Polygon::Polygon(const core::Value& localVerts, const core::Ref<phys::Material>& material,
                 const core::Ref<dynamics::InteractionFilter>& filter) {
    auto twin = core::make<RI_Polygon>();
    ri_inner_zn = twin;
    twin->outer_zn = this;
    bind(twin.get());
    // The list is reached through the twin, so the links above must be in place first.
    core::Ref<geom::Vec2List> verts = get_localVerts();
    // Each vertex becomes a new vector built from its coordinates, so the polygon does not share
    // the caller's vectors.
    geom::forEachVertex(localVerts, "Polygon", [&](double x, double y) { verts->push(Vec2::get(x, y)); });
    // Weak vectors are released only after the whole source has been read, since releasing them
    // also removes them from it.
    geom::releaseWeakVertices(localVerts);
    takeRecordsAndTag(material, filter);
}

// Nothing is pushed here: the twin already holds its vertices.
Polygon::Polygon(RI_Polygon* twin) : ri_inner_zn(twin) {
    twin->outer_zn = this;
    bind(twin);
}

Polygon::~Polygon() {
    if (ri_inner_zn && ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

core::Ref<geom::Vec2List> Polygon::get_localVerts() {
    if (!ri_inner_zn->wrap_lverts) ri_inner_zn->getlverts();
    return ri_inner_zn->wrap_lverts;
}

// Unlike the local vertices, these follow the body's pose, but the list object itself is made
// once.
core::Ref<geom::Vec2List> Polygon::get_worldVerts() {
    if (!ri_inner_zn->wrap_gverts) ri_inner_zn->getgverts();
    return ri_inner_zn->wrap_gverts;
}

core::Ref<EdgeList> Polygon::get_edges() {
    if (!ri_inner_zn->wrap_edges) ri_inner_zn->getedges();
    return ri_inner_zn->wrap_edges;
}

core::Ref<ValidationResult> Polygon::validity() { return core::Ref<ValidationResult>(ri_inner_zn->valid()); }

// The corners run (x, y), then along the width, then along the height, then back to x.
core::Ref<core::Array> Polygon::rect(double x, double y, double width, double height, bool weak) {
    // The corners are taken in order, then put in an array lent for the
    // caller to pass on (a box-shaped polygon then makes no array once warm).
    core::Value corners[] = {Vec2::get(x, y, weak), Vec2::get(x + width, y, weak),
                             Vec2::get(x + width, y + height, weak), Vec2::get(x, y + height, weak)};
    core::Ref<core::Array> array = rigid_impl::util::RI_LentArrays::take(std::size(corners));
    for (core::Value& corner : corners) array->push(std::move(corner));
    return array;
}

// Half of each size is subtracted to centre the rectangle: a 4 by 2 box starts at (-2, -1) and has
// its opposite corner at (2, 1).
core::Ref<core::Array> Polygon::box(double width, double height, bool weak) {
    return rect(width * -0.5, -0.5 * height, width, height, weak);
}

core::Ref<core::Array> Polygon::regular(double xRadius, double yRadius, int32_t edgeCount, double angleOffset,
                                        bool weak) {
    auto array = core::make<core::Array>();
    // An edge count of zero or less returns the empty array before the division below.
    if (edgeCount < 1) return array;
    const double step = 2 * rigid_impl::RI_Const::PI / edgeCount;
    double i = 0;
    for (int32_t n = 0; n < edgeCount; ++n, i += 1.0) {
        // The angle is computed afresh from the index, so rounding errors do not add up around the
        // ring. With four edges, radii of 1 and no offset, the vertices are about (1, 0), (0, 1),
        // (-1, 0) and (0, -1).
        const double angle = step * i + angleOffset;
        array->push(Vec2::get(std::cos(angle) * xRadius, std::sin(angle) * yRadius, weak));
    }
    return array;
}

}  // namespace rigid::shape

// The lists are registered without setters: a list cannot be replaced by name, though `localVerts`
// can still be edited through its own methods.
CORE_DEFINE_CLASS(rigid::shape::Polygon, "rigid.shape.Polygon", rigid::shape::Shape, [](core::ClassInfo& c) {
    using T = rigid::shape::Polygon;
    c.property("localVerts", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_localVerts()); });
    c.property("worldVerts", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_worldVerts()); });
    c.property("edges", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_edges()); });
})
