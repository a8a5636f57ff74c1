/*
 * Turns drawing requests in world coordinates into calls on one vector surface, mapping points
 * through the view kept in the inner record. The primitives that take points copy the coordinates
 * out first, so a bad argument raises before the surface is touched; they draw only while `xview`
 * holds, and hand weak vectors back last, whether or not anything was drawn. Polygon sources of
 * three kinds go through one visitor, which serves both the check and the drawing. Whole objects
 * are passed to the inner record's walks, except constraints, which draw themselves by calling
 * back into these primitives.
 */
#include "rigid/util/ShapeDebug.h"

#include <cmath>
#include <initializer_list>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/constraint/Constraint.h"
#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/Shape.h"
#include "rigid/space/Space.h"
#include "rigid/util/DebugSurface.h"
#include "rigid_impl/geom/RI_GeomPoly.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/util/RI_Context.h"

namespace rigid::util {

namespace shape_debug_primitives {

using rigid::geom::Vec2;
using rigid_impl::util::RI_ShapeDebug;

// A plain copy of coordinates, which stays usable after the vector it came from has gone back to
// the pool.
struct Point {
    double x, y;
};

// A point argument's value; raises core::Error for a null or disposed one.
Point readPoint(const core::Ref<Vec2>& v, const char* what) {
    Vec2::requireLive(v.get(), what);
    return {v->readX(), v->readY()};
}

// World to display, with the arithmetic of the matrix's own transform.
Point mapPoint(const RI_ShapeDebug& r, Point p) {
    // `xnull` marks the identity view, so the point passes unchanged. Otherwise, with a = d = 2, b
    // = c = 0, tx = 10 and ty = 0, the point (3, 4) becomes (16, 8).
    if (r.xnull) return p;
    const rigid_impl::geom::RI_Mat23& m = *r.xform;
    double x = p.x * m.a + p.y * m.b;
    double y = p.x * m.c + p.y * m.d;
    x += m.tx;
    y += m.ty;
    return {x, y};
}

// A world vector to display, without the translation.
Point mapVector(const RI_ShapeDebug& r, double x, double y) {
    // For sides and offsets, which must turn and scale with the view but not shift; adding the
    // result to a mapped point gives another mapped point.
    if (r.xnull) return {x, y};
    const rigid_impl::geom::RI_Mat23& m = *r.xform;
    return {x * m.a + y * m.b, x * m.c + y * m.d};
}

// Each weak argument goes back to the pools once: a vector given twice is
// released by the first call and skipped by the second.
void releaseWeakArguments(std::initializer_list<const core::Ref<Vec2>*> arguments) {
    for (const core::Ref<Vec2>* v : arguments)
        if (*v && (*v)->ri_inner) Vec2::releaseWeak(*v);
}

// The cast comes before the mask, so a negative colour works too: -1 gives 0xFFFFFF.
uint32_t outlineColour(int32_t colour) { return static_cast<uint32_t>(colour) & 0xFFFFFF; }

// Reads `thickness` through the back pointer at every call, so a changed width applies from the
// next outline on. The view does not scale it.
void outlineStyle(RI_ShapeDebug& r, int32_t colour) {
    r.graphics->lineStyle(r.outer_zn->thickness, outlineColour(colour), 1.0);
}

// Mapping the three control points is enough: an affine map of a quadratic curve is the curve of
// its mapped points.
void curveInWorld(RI_ShapeDebug& r, Point a, Point control, Point b, int32_t colour) {
    outlineStyle(r, colour);
    const Point ma = mapPoint(r, a), mc = mapPoint(r, control), mb = mapPoint(r, b);
    r.graphics->moveTo(ma.x, ma.y);
    r.graphics->curveTo(mc.x, mc.y, mb.x, mb.y);
}

// Visits the points of a polygon source in order: an array of vectors (by
// index, its length read at every step; other elements are skipped), a
// Vec2List in list order, or a GeomPoly's ring from its current vertex.
// False for a source of another kind.
template <class Visit>
bool visitPolygonSource(const core::Value& source, Visit&& visit) {
    core::Object* object = source.objectPtr();
    if (!object) return false;
    if (auto* array = dynamic_cast<core::Array*>(object)) {
        for (int32_t i = 0; i < array->length(); ++i) {
            core::Ref<Vec2> v = array->get(i).as<Vec2>();
            if (v) visit(readPoint(v, "ShapeDebug.drawPolygon"));
        }
        return true;
    }
    if (auto* list = dynamic_cast<rigid::geom::Vec2List*>(object)) {
        auto& view = *list->ri_inner;
        // The list may be waiting for a refill by its owner, so its view is brought up to date
        // before the nodes are followed directly; each vector is then validated in turn before its
        // coordinates are read.
        view.validate();
        for (auto* node = view.inner->head; node; node = node->next) {
            rigid_impl::geom::RI_Vec2& e = *node->elt;
            e.validate();
            visit(Point{e.x, e.y});
        }
        return true;
    }
    if (auto* poly = dynamic_cast<rigid::geom::GeomPoly*>(object)) {
        // An empty polygon has no start vertex: the loop does not run, yet the answer is still
        // true, because the kind is a supported one.
        const rigid_impl::geom::RI_GeomVert* start = poly->ri_inner->vertices;
        const rigid_impl::geom::RI_GeomVert* v = start;
        while (v) {
            visit(Point{v->x, v->y});
            v = v->next;
            // Tested after the step, not before it, so that the start vertex is itself visited
            // once and the ring ends on coming back to it.
            if (v == start) break;
        }
        return true;
    }
    return false;
}

// The closed outline of the source's points through the view.
template <class Source>
void tracePolygon(RI_ShapeDebug& r, const Source& source) {
    // Stays true for an empty source, which keeps the closing line below from being drawn without
    // any starting point.
    bool first = true;
    Point start{0, 0};
    visitPolygonSource(source, [&](Point p) {
        const Point m = mapPoint(r, p);
        if (first) {
            first = false;
            // Kept in display coordinates, so the closing line ends exactly where the outline
            // began.
            start = m;
            r.graphics->moveTo(m.x, m.y);
        } else {
            r.graphics->lineTo(m.x, m.y);
        }
    });
    if (!first) r.graphics->lineTo(start.x, start.y);
}

bool isWeak(const core::Ref<Vec2>& v) { return v && v->ri_inner && v->ri_inner->weak; }

// Takes the weak vectors out of an array or Vec2List source and gives each
// back to the pools, once; a GeomPoly holds no vectors.
void releaseWeakVertices(const core::Value& source) {
    core::Object* object = source.objectPtr();
    if (auto* array = dynamic_cast<core::Array*>(object)) {
        std::size_t i = 0;
        while (i < array->items.size()) {
            // This reference keeps the vector alive once its array slot is erased, until it has
            // been released.
            core::Ref<Vec2> v = array->items[i].as<Vec2>();
            if (isWeak(v)) {
                // The index stays put after an erase, since the next element slides into slot i:
                // with weak vectors at 0 and 1, both are taken out while i is 0.
                array->items.erase(array->items.begin() + static_cast<std::ptrdiff_t>(i));
                Vec2::releaseWeak(v);
            } else {
                ++i;
            }
        }
    } else if (auto* list = dynamic_cast<rigid::geom::Vec2List*>(object)) {
        auto& inner = *list->ri_inner->inner;
        // The last node kept so far. `erase` takes out the node after it, or the head while it is
        // null, and answers the node to go on with.
        rigid_impl::util::RINode_RI_Vec2* pre = nullptr;
        auto* node = inner.head;
        while (node) {
            if (!node->elt->weak) {
                pre = node;
                node = node->next;
                continue;
            }
            // Held before the erase, as the list may be the record's last owner.
            core::Ref<rigid_impl::geom::RI_Vec2> twin = node->elt;
            node = inner.erase(pre);
            // A record with a public vector goes back together with it, and `held` keeps that
            // vector alive during the call; a record without one goes back alone.
            if (Vec2* outer = twin->outer) {
                core::Ref<Vec2> held(outer);
                Vec2::giveBackBoth(*outer);
            } else {
                rigid_impl::geom::RI_Vec2::giveBack(twin);
            }
        }
        // The nodes were taken straight out of the internal list, so the view has to be told of
        // the change.
        list->ri_inner->modified();
    }
}

}  // namespace shape_debug_primitives

using namespace shape_debug_primitives;

// One inner record is reached through both `ri_inner_zn` and the base's `ri_inner`, and it points
// back through `outer_zn` and `outer`. Both links are needed before drawing, as the outline style
// reads the thickness through `outer_zn`.
ShapeDebug::ShapeDebug(int32_t width, int32_t height, int32_t bgColour) {
    ri_inner_zn = core::make<rigid_impl::util::RI_ShapeDebug>(width, height);
    ri_inner_zn->outer_zn = this;
    ri_inner = ri_inner_zn;
    ri_inner->outer = this;
    ri_inner_zn->d_shape->setbg(bgColour);
    thickness = 0.1;
}

ShapeDebug::~ShapeDebug() {
    // The record is reference-counted and can outlive the drawer, so its pointer back is cleared,
    // but only if it still names this drawer.
    if (ri_inner_zn && ri_inner_zn->outer_zn == this) ri_inner_zn->outer_zn = nullptr;
}

void ShapeDebug::clear() { ri_inner_zn->graphics->clear(); }

void ShapeDebug::draw(const core::Value& object) {
    core::Object* o = object.objectPtr();
    RI_ShapeDebug& r = *ri_inner_zn;
    if (!o || !r.xview) return;
    // The free lists are not to be emptied under the walk (a colour
    // function or a constraint's drawing might try).
    rigid_impl::util::RI_Context::Busy busy("a debug drawer's walk");
    const bool xnull = r.xnull;
    // The walks get the view as arguments: under the identity, a null matrix and a factor of 1.
    rigid_impl::geom::RI_Mat23* xf = xnull ? nullptr : r.xform.get();
    const double xdet = xnull ? 1.0 : r.xdet;
    if (auto* space = dynamic_cast<rigid::space::Space*>(o)) {
        r.draw_space(space->ri_inner.get(), xf, xdet, xnull);
    } else if (auto* compound = dynamic_cast<rigid::phys::Compound*>(o)) {
        if (xnull) r.draw_compound(compound->ri_inner.get(), xf, xdet, xnull);
    } else if (auto* body = dynamic_cast<rigid::phys::Body*>(o)) {
        r.draw_body(body->ri_inner.get(), xf, xdet, xnull);
    } else if (auto* shape = dynamic_cast<rigid::shape::Shape*>(o)) {
        r.draw_shape(shape->ri_inner.get(), xf, xdet, xnull);
    } else if (auto* constraint = dynamic_cast<rigid::constraint::Constraint*>(o)) {
        // Holds the constraint's record for as long as its drawing runs.
        core::Ref<rigid_impl::constraint::RI_Constraint> inner = constraint->ri_inner;
        if (inner) inner->draw(this);
    }
}

void ShapeDebug::drawLine(const Vec2Ref& start, const Vec2Ref& end, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    // Both ends are read before either is released, so the same weak vector may serve as start and
    // end.
    const Point s = readPoint(start, "ShapeDebug.drawLine"), e = readPoint(end, "ShapeDebug.drawLine");
    if (r.xview) {
        outlineStyle(r, colour);
        const Point ms = mapPoint(r, s);
        r.graphics->moveTo(ms.x, ms.y);
        const Point me = mapPoint(r, e);
        r.graphics->lineTo(me.x, me.y);
    }
    releaseWeakArguments({&start, &end});
}

void ShapeDebug::drawCurve(const Vec2Ref& start, const Vec2Ref& control, const Vec2Ref& end, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    const Point s = readPoint(start, "ShapeDebug.drawCurve"), c = readPoint(control, "ShapeDebug.drawCurve"),
                e = readPoint(end, "ShapeDebug.drawCurve");
    if (r.xview) curveInWorld(r, s, c, e, colour);
    releaseWeakArguments({&start, &control, &end});
}

void ShapeDebug::drawCircle(const Vec2Ref& position, double radius, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    const Point p = readPoint(position, "ShapeDebug.drawCircle");
    if (r.xview) {
        outlineStyle(r, colour);
        const Point m = mapPoint(r, p);
        // One factor scales the radius, so the circle stays a circle even under a view that skews
        // or stretches.
        r.graphics->drawCircle(m.x, m.y, r.xnull ? radius : radius * r.xdet);
    }
    releaseWeakArguments({&position});
}

void ShapeDebug::drawFilledCircle(const Vec2Ref& position, double radius, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    const Point p = readPoint(position, "ShapeDebug.drawFilledCircle");
    if (r.xview) {
        // Fully transparent, so that the outline style left by an earlier primitive does not edge
        // the fill.
        r.graphics->lineStyle(0, 0, 0);
        r.graphics->beginFill(outlineColour(colour), 1.0);
        const Point m = mapPoint(r, p);
        r.graphics->drawCircle(m.x, m.y, r.xnull ? radius : radius * r.xdet);
        r.graphics->endFill();
    }
    releaseWeakArguments({&position});
}

void ShapeDebug::drawAABB(const core::Ref<rigid::geom::AABB>& box, int32_t colour) {
    if (!box) throw core::Error("Error: ShapeDebug.drawAABB needs an AABB, not null");
    RI_ShapeDebug& r = *ri_inner_zn;
    if (!r.xview) return;
    rigid_impl::geom::RI_AABB& b = *box->ri_inner;
    b.validate();
    outlineStyle(r, colour);
    // Only the identity is sure to keep the box's corners as given, so only here is a plain
    // rectangle drawn.
    if (r.xnull) {
        r.graphics->drawRect(b.minx, b.miny, b.maxx - b.minx, b.maxy - b.miny);
        return;
    }
    // Under a general view the box is a parallelogram: its min corner and
    // its two mapped sides.
    const Point o = mapPoint(r, {b.minx, b.miny});
    // For the box (0, 0) to (2, 1) with a = d = 0, b = -1, c = 1, tx = 5 and ty = 0: o is (5, 0),
    // u is (0, 2) and v is (-1, 0), so the corners are (5, 0), (5, 2), (4, 2) and (4, 0).
    const Point u = mapVector(r, b.maxx - b.minx, 0);
    const Point v = mapVector(r, 0, b.maxy - b.miny);
    const Point ou{o.x + u.x, o.y + u.y};
    r.graphics->moveTo(o.x, o.y);
    r.graphics->lineTo(ou.x, ou.y);
    r.graphics->lineTo(ou.x + v.x, ou.y + v.y);
    r.graphics->lineTo(o.x + v.x, o.y + v.y);
    r.graphics->lineTo(o.x, o.y);
}

void ShapeDebug::drawFilledTriangle(const Vec2Ref& p0, const Vec2Ref& p1, const Vec2Ref& p2, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    const char* what = "ShapeDebug.drawFilledTriangle";
    const Point a = readPoint(p0, what), b = readPoint(p1, what), c = readPoint(p2, what);
    if (r.xview) {
        // The line style comes before the fill here, unlike the polygon fill.
        r.graphics->lineStyle(0, 0, 0);
        r.graphics->beginFill(outlineColour(colour), 1.0);
        const Point ma = mapPoint(r, a);
        r.graphics->moveTo(ma.x, ma.y);
        const Point mb = mapPoint(r, b);
        r.graphics->lineTo(mb.x, mb.y);
        const Point mc = mapPoint(r, c);
        r.graphics->lineTo(mc.x, mc.y);
        r.graphics->endFill();
    }
    releaseWeakArguments({&p0, &p1, &p2});
}

void ShapeDebug::drawPolygon(const core::Value& polygon, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    // A dry run with an empty visitor: it turns away other kinds of source, and a disposed vector
    // in an array raises here, before the surface is touched.
    if (!visitPolygonSource(polygon, [](Point) {})) return;
    if (r.xview) {
        outlineStyle(r, colour);
        tracePolygon(r, polygon);
    }
    releaseWeakVertices(polygon);
}

void ShapeDebug::drawFilledPolygon(const core::Value& polygon, int32_t colour) {
    RI_ShapeDebug& r = *ri_inner_zn;
    // The dry run matters more here, as an error in the middle of the tracing would leave the fill
    // begun and not ended.
    if (!visitPolygonSource(polygon, [](Point) {})) return;
    if (r.xview) {
        r.graphics->beginFill(outlineColour(colour), 1.0);
        r.graphics->lineStyle(0, 0, 0);
        tracePolygon(r, polygon);
        r.graphics->endFill();
    }
    releaseWeakVertices(polygon);
}

void ShapeDebug::drawSpring(const Vec2Ref& start, const Vec2Ref& end, int32_t colour, int32_t coils, double radius) {
    if (coils == 0) {
        // `drawLine` also releases the weak ends, so they must not be released again here.
        drawLine(start, end, colour);
        return;
    }
    RI_ShapeDebug& r = *ri_inner_zn;
    const Point s = readPoint(start, "ShapeDebug.drawSpring"), e = readPoint(end, "ShapeDebug.drawSpring");
    const double w = 2 * radius;
    // The quarter-coil step, tested in world units: a spring whose step is
    // shorter than that is not drawn at all.
    const double quarter = 1.0 / (4 * coils);
    const Point d{(e.x - s.x) * quarter, (e.y - s.y) * quarter};
    const double lsq = d.x * d.x + d.y * d.y;
    // The bound also keeps the division below away from zero when both ends coincide. With 3 coils
    // the spring must be about 3.8 units long to appear.
    if (lsq >= 0.1 && r.xview) {
        const double k = 1 / std::sqrt(lsq);
        // The step turned a quarter turn and scaled to w: a quadratic curve
        // reaches half its control offset, so the peaks lie at the radius.
        const Point p{-d.y * k * w, d.x * k * w};
        Point a = s;
        // With d = (1, 0) and radius 3, p is (0, 6): the first curve runs from (0, 0) to (2, 0)
        // with its control at (1, 6) and peaks at height 3, and the second mirrors it below the
        // axis up to (4, 0). A negative coil count draws nothing.
        for (int32_t i = 0; i < coils; ++i) {
            Point b{a.x + d.x + p.x, a.y + d.y + p.y};
            Point c{a.x + 2 * d.x, a.y + 2 * d.y};
            curveInWorld(r, a, b, c, colour);
            a = c;
            b = {a.x + d.x - p.x, a.y + d.y - p.y};
            c = {a.x + 2 * d.x, a.y + 2 * d.y};
            curveInWorld(r, a, b, c, colour);
            a = c;
        }
    }
    releaseWeakArguments({&start, &end});
}

}  // namespace rigid::util

CORE_DEFINE_CLASS(rigid::util::ShapeDebug, "rigid.util.ShapeDebug", rigid::util::Debug)
