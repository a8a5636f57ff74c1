/*
 * Answers distance, overlap and containment questions by checking the arguments, refreshing the
 * world data of the shapes involved, and passing the internal objects to RI_SweepDistance or
 * RI_Collide. The helpers queryShape, queryBody and queryOutput do the checking and refreshing, so
 * they have to run before any geometry is read. No state is kept here between calls.
 */
#include "rigid/geom/Geom.h"

#include <string>

#include "core/Error.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_Geom.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Checks.h"

namespace rigid::geom {

using rigid_impl::geom::RI_Collide;
using rigid_impl::geom::RI_Geom;
using rigid_impl::geom::RI_SweepDistance;
using rigid_impl::shape::RI_Shape;

namespace {

// A shape's world data brought up to date, and what the tests need of it.
void readyQueryShape(RI_Shape& s, const char* what) {
    // Without a body there is no world pose, and a polygon's world edges
    // were never made.
    if (!s.body) throw core::Error(std::string("Error: ") + what + " needs shapes that are on bodies");
    RI_Geom::validateShape(&s);
    if (s.isPolygon() && s.polygon->edges->empty())
        throw core::Error(std::string("Error: ") + what + " needs polygons with at least two vertices");
}

// The null check has to come before ri_inner is read. The name in `what` ends up in the error
// text, as in "Error: Geom.distance needs shapes that are on bodies".
RI_Shape& queryShape(const core::Ref<shape::Shape>& shape, const char* what) {
    rigid_impl::util::ri_requireArgument(shape, what);
    RI_Shape& s = *shape->ri_inner;
    readyQueryShape(s, what);
    return s;
}

// Every shape is readied before any pair is tested, so one unusable shape refuses the whole query.
// A body without shapes passes.
rigid_impl::phys::RI_Body& queryBody(const core::Ref<phys::Body>& body, const char* what) {
    rigid_impl::util::ri_requireArgument(body, what);
    rigid_impl::phys::RI_Body& b = *body->ri_inner;
    for (auto* node = b.shapes->head; node; node = node->next) readyQueryShape(*node->elt, what);
    return b;
}

// The pointer is borrowed: the caller's reference keeps the vector alive while the query writes to
// it.
rigid_impl::geom::RI_Vec2* queryOutput(const core::Ref<Vec2>& out, const char* what) {
    Vec2::requireLive(out.get(), what);
    return out->ri_inner.get();
}

}  // namespace

double Geom::distance(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2,
                      const core::Ref<Vec2>& out1, const core::Ref<Vec2>& out2) {
    const char* what = "Geom.distance";
    RI_Shape& s1 = queryShape(shape1, what);
    RI_Shape& s2 = queryShape(shape2, what);
    // Both outputs are checked before the computation starts, so a refused argument leaves neither
    // vector written.
    auto* w1 = queryOutput(out1, what);
    auto* w2 = queryOutput(out2, what);
    // Scratch vector from the pool for the separating axis, which this query does not report; it
    // goes back once the distance is known.
    core::Ref<rigid_impl::geom::RI_Vec2> axis = rigid_impl::geom::RI_Vec2::get(0, 0);
    const double d = RI_SweepDistance::distance(&s1, &s2, w1, w2, axis.get(), rigid_impl::RI_Const::LARGE);
    rigid_impl::geom::RI_Vec2::giveBack(axis);
    return d;
}

double Geom::distanceBody(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2,
                          const core::Ref<Vec2>& out1, const core::Ref<Vec2>& out2) {
    const char* what = "Geom.distanceBody";
    auto& b1 = queryBody(body1, what);
    auto& b2 = queryBody(body2, what);
    // C++ leaves open which output is checked first, but both checks finish before distanceBody
    // starts.
    return RI_SweepDistance::distanceBody(&b1, &b2, queryOutput(out1, what), queryOutput(out2, what));
}

bool Geom::intersects(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2) {
    const char* what = "Geom.intersects";
    RI_Shape& s1 = queryShape(shape1, what);
    RI_Shape& s2 = queryShape(shape2, what);
    // The box test is the cheap one and goes first; it relies on queryShape having refreshed both
    // shapes.
    return s1.aabb->intersect(*s2.aabb) && RI_Collide::testCollide_safe(&s1, &s2);
}

bool Geom::intersectsBody(const core::Ref<phys::Body>& body1, const core::Ref<phys::Body>& body2) {
    const char* what = "Geom.intersectsBody";
    auto& b1 = queryBody(body1, what);
    auto& b2 = queryBody(body2, what);
    // queryBody readies the shapes one by one; the box around the whole body is brought up to date
    // separately, before it is compared.
    b1.validate_aabb();
    b2.validate_aabb();
    if (!b1.aabb->intersect(*b2.aabb)) return false;
    // Tries each pair until one overlaps: 3 shapes against 4 cost at most 12 tests. If either body
    // has no shapes, no pair is tested.
    for (auto* a = b1.shapes->head; a; a = a->next)
        for (auto* b = b2.shapes->head; b; b = b->next)
            if (RI_Collide::testCollide_safe(a->elt.get(), b->elt.get())) return true;
    return false;
}

bool Geom::contains(const core::Ref<shape::Shape>& shape1, const core::Ref<shape::Shape>& shape2) {
    const char* what = "Geom.contains";
    RI_Shape& s1 = queryShape(shape1, what);
    RI_Shape& s2 = queryShape(shape2, what);
    // The order matters: the first shape is the container.
    return RI_Collide::containTest(&s1, &s2);
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Geom, "rigid.geom.Geom", core::Object)
