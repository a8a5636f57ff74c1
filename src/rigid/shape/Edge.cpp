/*
 * Answers reads of a polygon's side from the engine's edge record. Most reads pass through `twin`,
 * which refuses an edge without a polygon, and then have the polygon refresh its local or world
 * edge data before a value is taken. The text form makes its own test, so it can describe a
 * detached edge without raising an error.
 */
#include "rigid/shape/Edge.h"

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"

namespace rigid::shape {

using rigid_impl::shape::RI_Edge;

// The twin can outlive this object, so its back pointer is cleared, but only if it still points
// here.
Edge::~Edge() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// Two cases are refused: an edge that was never bound to a twin, and one whose twin has lost its
// polygon. `what` puts the property's name in the message.
RI_Edge& Edge::twin(const char* what) const {
    if (!ri_inner || !ri_inner->polygon)
        throw core::Error(std::string("Error: Edge::") + what +
                          " is not available: the edge no longer belongs to a polygon");
    return *ri_inner;
}

core::Ref<Polygon> Edge::get_polygon() {
    RI_Edge& e = twin("polygon");
    return core::ref_cast<Polygon>(e.polygon->wrapper());
}

// The vector is made on the first read and kept on the twin, so later reads return the same
// object.
core::Ref<geom::Vec2> Edge::get_localNormal() {
    RI_Edge& e = twin("localNormal");
    if (!e.wrap_lnorm) e.getlnorm();
    return e.wrap_lnorm;
}

core::Ref<geom::Vec2> Edge::get_worldNormal() {
    RI_Edge& e = twin("worldNormal");
    if (!e.wrap_gnorm) e.getgnorm();
    return e.wrap_gnorm;
}

// The stored length may be stale after a vertex change, so the local edge data is validated first.
// Local reads use `validate_laxi`; world reads use `validate_gaxi`.
double Edge::get_length() {
    RI_Edge& e = twin("length");
    e.polygon->validate_laxi();
    return e.length;
}

double Edge::get_localProjection() {
    RI_Edge& e = twin("localProjection");
    e.polygon->validate_laxi();
    return e.lprojection;
}

double Edge::get_worldProjection() {
    RI_Edge& e = twin("worldProjection");
    e.polygon->validate_gaxi();
    return e.gprojection;
}

core::Ref<geom::Vec2> Edge::get_localVertex1() {
    RI_Edge& e = twin("localVertex1");
    e.polygon->validate_laxi();
    return e.lp0->wrapper();
}

core::Ref<geom::Vec2> Edge::get_localVertex2() {
    RI_Edge& e = twin("localVertex2");
    e.polygon->validate_laxi();
    return e.lp1->wrapper();
}

core::Ref<geom::Vec2> Edge::get_worldVertex1() {
    RI_Edge& e = twin("worldVertex1");
    e.polygon->validate_gaxi();
    // The world vertex pointer can still be null after validation, so it is tested before use.
    if (!e.gp0) throw core::Error("Error: Edge::worldVertex1 is not available before the polygon is on a body");
    return e.gp0->wrapper();
}

core::Ref<geom::Vec2> Edge::get_worldVertex2() {
    RI_Edge& e = twin("worldVertex2");
    e.polygon->validate_gaxi();
    if (!e.gp1) throw core::Error("Error: Edge::worldVertex2 is not available before the polygon is on a body");
    return e.gp1->wrapper();
}

std::string Edge::toString() const {
    if (!ri_inner || !ri_inner->polygon) return "Edge(object-pooled)";
    RI_Edge& e = *ri_inner;
    auto pair = [](double x, double y) {
        return "{ x: " + core::formatFloat(x) + " y: " + core::formatFloat(y) + " }";
    };
    // World normals depend on the body's pose, so they are printed only for a polygon on a body.
    // Without one, the local normal stands alone.
    if (e.polygon->body) {
        e.polygon->validate_gaxi();
        return "{ localNormal : " + pair(e.lnormx, e.lnormy) + " worldNormal : " + pair(e.gnormx, e.gnormy) + " }";
    }
    e.polygon->validate_laxi();
    return "{ localNormal : " + pair(e.lnormx, e.lnormy) + " }";
}

}  // namespace rigid::shape

// The three properties have getters only, so they cannot be written by name.
CORE_DEFINE_CLASS(rigid::shape::Edge, "rigid.shape.Edge", core::Object, [](core::ClassInfo& c) {
    using T = rigid::shape::Edge;
    c.property("length", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_length()); });
    c.property("localNormal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_localNormal()); });
    c.property("worldNormal", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_worldNormal()); });
})
