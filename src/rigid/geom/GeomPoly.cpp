/*
 * Keeps an editable polygon as a circular, doubly linked ring of vertices, with the record's
 * `vertices` pointing at the current one, or null when the ring is empty. Building and editing
 * come down to addVertex, removeCurrent and turn, which work on the record unchecked, so the
 * public editing methods here first call poly or currentVertex to refuse a disposed or empty
 * polygon. The geometric queries walk the ring from the cursor until they meet it again, so an
 * empty ring has to be ruled out before each such loop. Vertices and polygons are pooled: removal
 * gives back a vertex, and dispose empties the ring before giving back the polygon.
 */
#include "rigid/geom/GeomPoly.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid/geom/VertexSource.h"
#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_GeomVertexIterator.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/util/RI_PubPool.h"

namespace rigid::geom {

using rigid_impl::geom::RI_GeomPoly;
using rigid_impl::geom::RI_GeomVert;
using rigid_impl::util::RI_PubPool;

namespace {

// Fewer than three vertices: empty, or one or two (next and prev are one).
bool belowThree(const RI_GeomVert* v) { return !v || v->next == v->prev; }

}  // namespace

GeomPoly::GeomPoly(const core::Value& vertices) {
    ri_inner = RI_GeomPoly::get();
    ri_inner->outer = this;
    fill(vertices);
}

// The record can outlive this polygon, for instance in a list, so its back pointer is cleared
// here. A record already bound to another polygon keeps that link.
GeomPoly::~GeomPoly() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// A pooled polygon was emptied by dispose, so fill can simply append to it, just as it does for a
// new one.
core::Ref<GeomPoly> GeomPoly::get(const core::Value& vertices) {
    core::Ref<GeomPoly> p = RI_PubPool::poolGeomPoly.take();
    if (!p) return core::make<GeomPoly>(vertices);
    p->fill(vertices);
    return p;
}

// Being held by the pool is what marks a polygon as disposed. `what` is the public method's name
// for the message.
RI_GeomPoly& GeomPoly::poly(const char* what) const {
    if (RI_PubPool::poolGeomPoly.holds(this))
        throw core::Error(std::string("Error: GeomPoly::") + what +
                          " on a polygon that was disposed; take a new one with GeomPoly.get");
    return *ri_inner;
}

RI_GeomVert& GeomPoly::currentVertex(const char* what) const {
    RI_GeomPoly& p = poly(what);
    if (!p.vertices) throw core::Error(std::string("Error: GeomPoly::") + what + " needs a polygon with vertices");
    return *p.vertices;
}

void GeomPoly::fill(const core::Value& vertices) {
    if (!vertices.as<core::Array>() && !vertices.as<Vec2List>() && !vertices.as<GeomPoly>()) return;
    // A long ring takes its vertices laid along memory in ring order, so
    // that a walk round it (the toolkit's one read of it) steps forwards
    // instead of waiting on a load at every vertex.
    std::size_t count = 0;
    // At most one of these two matches; for a GeomPoly source the count stays 0.
    if (core::Ref<core::Array> array = vertices.as<core::Array>()) count = static_cast<std::size_t>(array->length());
    if (core::Ref<Vec2List> list = vertices.as<Vec2List>()) count = static_cast<std::size_t>(list->get_length());
    rigid_impl::geom::ri_readyPool(RI_GeomVert::ri_pool, count);
    forEachVertex(vertices, "GeomPoly", [&](double x, double y) { addVertex(x, y, true); });
    // Each addition made its vertex current: one step on, the source's first
    // vertex is current and forward is the source's order.
    turn(1);
    // Comes last because the weak vectors' coordinates must have been read before they return to
    // their pool.
    releaseWeakVertices(vertices);
}

// On a ring of 5, turn(12) is back at its start after 5 steps with 7 left; 7 % 5 leaves 2, so it
// stops two vertices on after 7 steps in all.
void GeomPoly::turn(int64_t steps) {
    RI_GeomPoly& p = *ri_inner;
    if (!p.vertices) return;
    // The cursor lands where the count modulo the size puts it. The size is
    // learnt on the way: once the walk is back at its start the steps left
    // are cut to less than one lap, so a walk never takes more than two laps
    // (nor more steps than it was given).
    const bool forward = steps > 0;
    // Negating as unsigned is defined for every value, the smallest int64_t included; -3 becomes
    // 3.
    uint64_t left = forward ? static_cast<uint64_t>(steps) : 0 - static_cast<uint64_t>(steps);
    const RI_GeomVert* start = p.vertices;
    RI_GeomVert* v = p.vertices;
    uint64_t walked = 0;
    while (left > 0) {
        v = forward ? v->next : v->prev;
        --left;
        ++walked;
        // `walked` is at least 1 here, so the modulo never divides by zero. A lone vertex is back
        // at its start after one step and stops there.
        if (v == start) left %= walked;
    }
    p.vertices = v;
}

// With B current in A, B, C, adding N after gives A, B, N, C and adding it before gives A, N, B,
// C. N becomes current either way, so repeated additions after the cursor keep their order and
// repeated additions before it reverse it.
void GeomPoly::addVertex(double x, double y, bool after) {
    RI_GeomPoly& p = *ri_inner;
    RI_GeomVert* v = RI_GeomVert::get(x, y);
    RI_GeomVert* cur = p.vertices;
    if (!cur) {
        // A lone vertex is its own neighbour on both sides, which lets the branches below handle a
        // ring of one without a special case.
        v->prev = v;
        v->next = v;
    } else if (after) {
        v->prev = cur;
        v->next = cur->next;
        // Has to run while cur->next still names the old neighbour; after the next line it would
        // link v to itself.
        cur->next->prev = v;
        cur->next = v;
    } else {
        v->next = cur;
        v->prev = cur->prev;
        cur->prev->next = v;
        cur->prev = v;
    }
    p.vertices = v;
}

// The ring must not be empty, since the cursor is read unchecked. Removing B from A, B, C makes C
// current when forward and A otherwise.
void GeomPoly::removeCurrent(bool forward) {
    RI_GeomPoly& p = *ri_inner;
    RI_GeomVert* cur = p.vertices;
    if (cur->next == cur) {
        p.vertices = nullptr;
    } else {
        cur->prev->next = cur->next;
        cur->next->prev = cur->prev;
        p.vertices = forward ? cur->next : cur->prev;
    }
    // Given back last, because the links are read from it until here, and the cursor has already
    // moved off it.
    RI_GeomVert::giveBack(cur);
}

bool GeomPoly::empty() const { return poly("empty").vertices == nullptr; }

// The size is not stored: each call walks the whole ring, so avoid calling it in a loop condition.
int32_t GeomPoly::size() const {
    const RI_GeomVert* start = poly("size").vertices;
    if (!start) return 0;
    return static_cast<int32_t>(rigid_impl::geom::ri_ringLength(start));
}

core::Ref<GeomVertexIterator> GeomPoly::iterator() {
    return rigid_impl::geom::RI_GeomVertexIterator::get(poly("iterator").vertices, true);
}

core::Ref<GeomVertexIterator> GeomPoly::forwardIterator() {
    return rigid_impl::geom::RI_GeomVertexIterator::get(poly("forwardIterator").vertices, true);
}

core::Ref<GeomVertexIterator> GeomPoly::backwardsIterator() {
    return rigid_impl::geom::RI_GeomVertexIterator::get(poly("backwardsIterator").vertices, false);
}

core::Ref<Vec2> GeomPoly::current() { return currentVertex("current").wrapper(); }

core::Ref<GeomPoly> GeomPoly::push(const core::Ref<Vec2>& vertex) {
    poly("push");
    Vec2::requireLive(vertex.get(), "GeomPoly::push");
    // The vertex takes a copy of the numbers, read before the weak vector is released, and keeps
    // no tie to the caller's vector.
    const double x = vertex->readX();
    const double y = vertex->readY();
    addVertex(x, y, true);
    Vec2::releaseWeak(vertex);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::unshift(const core::Ref<Vec2>& vertex) {
    poly("unshift");
    Vec2::requireLive(vertex.get(), "GeomPoly::unshift");
    const double x = vertex->readX();
    const double y = vertex->readY();
    addVertex(x, y, false);
    Vec2::releaseWeak(vertex);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::pop() {
    // Called only for its checks, as removeCurrent reads the cursor without testing it.
    currentVertex("pop");
    removeCurrent(false);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::shift() {
    currentVertex("shift");
    removeCurrent(true);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::skipForward(int32_t times) {
    poly("skipForward");
    // A negative count moves backward, since turn goes by the sign.
    turn(times);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::skipBackwards(int32_t times) {
    poly("skipBackwards");
    // Counted wide: the smallest Int turns as many times forward.
    turn(-static_cast<int64_t>(times));
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::erase(int32_t count) {
    RI_GeomPoly& p = poly("erase");
    // The sign of the count lets at most one of these loops run. With C current in A, B, C, D,
    // erase(-2) removes C and then B, leaving A current. The 64-bit negation keeps the smallest
    // Int from overflowing.
    for (int64_t i = 0; i < count && p.vertices; ++i) removeCurrent(true);
    for (int64_t i = 0; i < -static_cast<int64_t>(count) && p.vertices; ++i) removeCurrent(false);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::clear() {
    RI_GeomPoly& p = poly("clear");
    while (p.vertices) removeCurrent(true);
    return core::Ref<GeomPoly>(this);
}

core::Ref<GeomPoly> GeomPoly::copy() {
    const RI_GeomVert* start = poly("copy").vertices;
    core::Ref<GeomPoly> result = get();
    if (!start) return result;
    const RI_GeomVert* v = start;
    do {
        result->addVertex(v->x, v->y, true);
        v = v->next;
    } while (v != start);
    // The last vertex added is current, so one step forward reaches the copy of this polygon's
    // current vertex.
    result->turn(1);
    return result;
}

// Clearing has to come before giving back: clear refuses a polygon the pool holds, and get counts
// on an empty ring.
void GeomPoly::dispose() {
    // A second dispose is refused by the pool itself.
    if (!RI_PubPool::poolGeomPoly.holds(this)) clear();
    RI_PubPool::poolGeomPoly.giveBack(this);
}

// Sums x times (next y - previous y), which is twice the signed area. The square (0,0), (1,0),
// (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, an area of 1. The ring must not be empty, which the
// callers ensure through belowThree.
double GeomPoly::shoelace() const {
    const RI_GeomVert* start = ri_inner->vertices;
    double s = 0;
    const RI_GeomVert* v = start;
    do {
        s += v->x * (v->next->y - v->prev->y);
        v = v->next;
    } while (v != start);
    return s;
}

// Parts wound in opposite ways cancel out: the bow tie (0,0), (1,1), (1,0), (0,1) sums to 0.
double GeomPoly::area() {
    if (belowThree(poly("area").vertices)) return 0;
    return std::fabs(shoelace() / 2);
}

core::Ref<Winding> GeomPoly::winding() {
    if (belowThree(poly("winding").vertices)) return Winding::get_UNDEFINED();
    const double half = shoelace() / 2;
    if (half > 0) return Winding::get_CLOCKWISE();
    // Flat rings and balanced bow ties end here, enclosing no net area.
    if (half == 0) return Winding::get_UNDEFINED();
    return Winding::get_ANTICLOCKWISE();
}

// Counts the edges to the left of the point and flips `inside` at each, so a region wound round
// twice is outside. For the square from (0,0) to (2,2), the point (1,1) has only the left edge
// beside it and is inside. Points on the left or y = 0 edge of that square are outside, while
// points within its right edge are inside.
bool GeomPoly::contains(const core::Ref<Vec2>& point) {
    const RI_GeomVert* start = poly("contains").vertices;
    Vec2::requireLive(point.get(), "GeomPoly::contains");
    const double px = point->readX();
    const double py = point->readY();
    bool inside = false;
    if (const RI_GeomVert* v = start) {
        do {
            // An edge that spans py counts when the point lies right of it
            // (taken upward), a side decided exactly.
            const RI_GeomVert* u = v->prev;
            const RI_GeomVert* lo = v->y < u->y ? v : u;
            const RI_GeomVert* hi = lo == v ? u : v;
            // The lower end is excluded and the upper included, so a vertex level with the point
            // is not counted twice where the outline passes through it, and horizontal edges never
            // count. The x test skips edges wholly to the right before the exact side test.
            if (lo->y < py && py <= hi->y && (v->x <= px || u->x <= px) &&
                rigid_impl::geom::ri_orientSign(lo->x, lo->y, hi->x, hi->y, px, py) < 0)
                inside = !inside;
            v = v->next;
        } while (v != start);
    }
    Vec2::releaseWeak(point);
    return inside;
}

bool GeomPoly::isClockwise() { return winding() == Winding::get_CLOCKWISE(); }

bool GeomPoly::isConvex() {
    const RI_GeomVert* start = poly("isConvex").vertices;
    if (belowThree(start)) return true;
    bool positive = false;
    bool negative = false;
    const RI_GeomVert* v = start;
    do {
        const RI_GeomVert* p = v->prev;
        const RI_GeomVert* n = v->next;
        // The turn at v, exactly: a ring a hair from flat is convex or not
        // by its true sides, not by the rounding of its products.
        const int c = -rigid_impl::geom::ri_orientSign(p->x, p->y, v->x, v->y, n->x, n->y);
        // A straight vertex gives 0 and sets neither flag, so a square with an extra point midway
        // along a side is still convex. Either winding passes, as only a mix of signs fails.
        if (c > 0) positive = true;
        if (c < 0) negative = true;
        if (positive && negative) return false;
        v = v->next;
    } while (v != start);
    return true;
}

bool GeomPoly::isDegenerate() {
    if (belowThree(poly("isDegenerate").vertices)) return true;
    // The threshold is an absolute area, so a well-shaped but tiny ring also counts as degenerate.
    return area() < Config::epsilon;
}

core::Ref<AABB> GeomPoly::bounds() {
    const RI_GeomVert* start = poly("bounds").vertices;
    double minx = 1e100;
    double miny = 1e100;
    double maxx = -1e100;
    double maxy = -1e100;
    if (const RI_GeomVert* v = start) {
        do {
            minx = std::min(minx, v->x);
            miny = std::min(miny, v->y);
            maxx = std::max(maxx, v->x);
            maxy = std::max(maxy, v->y);
            v = v->next;
        } while (v != start);
    }
    // AABB takes a corner and a size: vertices spanning (1,2) to (4,6) give 1, 2, 3, 4.
    return core::make<AABB>(minx, miny, maxx - minx, maxy - miny);
}

// `better` has to be a strict comparison for ties to stay with the earlier vertex. The walk starts
// at the cursor, so moving it can change which of several tied vertices is returned. An empty
// polygon raises an error in the name of `what`.
template <class Better>
core::Ref<Vec2> GeomPoly::extreme(const char* what, Better better) {
    RI_GeomVert* start = &currentVertex(what);
    RI_GeomVert* pick = start;
    // A tie goes to the first vertex met.
    for (RI_GeomVert* v = start->next; v != start; v = v->next)
        if (better(*v, *pick)) pick = v;
    return pick->wrapper();
}

// y points down, so the top is the smallest y.
core::Ref<Vec2> GeomPoly::top() {
    return extreme("top", [](const RI_GeomVert& a, const RI_GeomVert& b) { return a.y < b.y; });
}
core::Ref<Vec2> GeomPoly::bottom() {
    return extreme("bottom", [](const RI_GeomVert& a, const RI_GeomVert& b) { return a.y > b.y; });
}
core::Ref<Vec2> GeomPoly::left() {
    return extreme("left", [](const RI_GeomVert& a, const RI_GeomVert& b) { return a.x < b.x; });
}
core::Ref<Vec2> GeomPoly::right() {
    return extreme("right", [](const RI_GeomVert& a, const RI_GeomVert& b) { return a.x > b.x; });
}

// Reads the record directly instead of through poly, so printing does not raise the
// disposed-polygon error.
std::string GeomPoly::toString() const {
    std::string text = "GeomPoly[";
    if (const RI_GeomVert* start = ri_inner->vertices) {
        const RI_GeomVert* v = start;
        do {
            if (v != start) text += ",";
            text += "{" + core::formatFloat(v->x) + "," + core::formatFloat(v->y) + "}";
            v = v->next;
        } while (v != start);
    }
    return text + "]";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::GeomPoly, "rigid.geom.GeomPoly", core::Object)
RI_FACADE_MAKER(rigid::geom::GeomPoly)
