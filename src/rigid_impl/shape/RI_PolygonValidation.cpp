// A polygon's validity test and the clean-up of its ring that comes first.
// Every tolerance is the engine-wide epsilon (rigid::Config), read at each use.
#include <cmath>

#include "rigid/Config.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Recomputes.h"

namespace rigid_impl::shape {

using geom::RI_Vec2;
using util::RI_Flags;

namespace {

// Whether the turns of the ring go both ways by more than epsilon.
bool turnsBothWays(const RI_Vec2& ring, double epsilon) {
    bool one = false;
    bool other = false;
    for (RI_Vec2* u = ring.next.get(); u; u = u->next.get()) {
        RI_Vec2* v = RI_Polygon::following(ring, u);
        RI_Vec2* w = RI_Polygon::following(ring, v);
        const double ax = v->x - u->x;
        const double ay = v->y - u->y;
        const double bx = w->x - v->x;
        const double by = w->y - v->y;
        const double t = ay * bx - ax * by;
        if (t > epsilon)
            one = true;
        else if (t < -epsilon)
            other = true;
        if (one && other) return true;
    }
    return false;
}

// Whether two sides without a shared vertex cross strictly inside both.
// Near-parallel sides (the square of their determinant not above epsilon)
// are never tested.
bool sidesCross(const RI_Vec2& ring, double epsilon) {
    for (RI_Vec2* u = ring.next.get(); u; u = u->next.get()) {
        RI_Vec2* v = RI_Polygon::following(ring, u);
        for (RI_Vec2* a = ring.next.get(); a; a = a->next.get()) {
            RI_Vec2* b = RI_Polygon::following(ring, a);
            if (u == a || u == b || v == a || v == b) continue;
            const double d1x = v->x - u->x;
            const double d1y = v->y - u->y;
            const double d2x = b->x - a->x;
            const double d2y = b->y - a->y;
            const double den = d1y * d2x - d1x * d2y;
            if (!(den * den > epsilon)) continue;
            const double wx = u->x - a->x;
            const double wy = u->y - a->y;
            const double r = 1 / den;
            const double t = (d2y * wx - d2x * wy) * r;
            const double s = (wx * d1y - wy * d1x) * r;
            if (epsilon < t && t < 1 - epsilon && epsilon < s && s < 1 - epsilon) return true;
        }
    }
    return false;
}

// Whether every coordinate of the ring is a number other than an infinity.
bool finiteRing(const RI_Vec2& ring) {
    for (RI_Vec2* v = ring.next.get(); v; v = v->next.get())
        if (!std::isfinite(v->x) || !std::isfinite(v->y)) return false;
    return true;
}

}  // namespace

rigid::shape::ValidationResult* RI_Polygon::valid() {
    if (!zip_valid) return validation.get();
    zip_valid = false;
    ++util::RI_Recomputes::polygonValidity;
    util::RI_SharedSlot<rigid::shape::ValidationResult>* result = &RI_Flags::ValidationResult_VALID;
    // A vertex that is not a finite point makes no polygon the world can
    // integrate, and its comparisons fail every test below (its area is no
    // number or infinite, its turns and crossings are never beyond
    // epsilon): it is degenerate, tested before the clean-up, which would
    // drop such a vertex as collinear and the program's ring with it.
    if (!finiteRing(*lverts)) {
        validation = core::Ref<rigid::shape::ValidationResult>(RI_Flags::obtain(RI_Flags::ValidationResult_DEGENERATE));
        return validation.get();
    }
    splice_collinear();
    const double epsilon = rigid::Config::epsilon;
    if (lverts->length <= 2) {
        result = &RI_Flags::ValidationResult_DEGENERATE;
    } else {
        validate_lverts();
        validate_area_inertia();
        // An area that overflowed is no more use than none.
        if (!(area >= epsilon) || !std::isfinite(area))
            result = &RI_Flags::ValidationResult_DEGENERATE;
        else if (turnsBothWays(*lverts, epsilon))
            result = &RI_Flags::ValidationResult_CONCAVE;
        else if (sidesCross(*lverts, epsilon))
            result = &RI_Flags::ValidationResult_SELF_INTERSECTING;
    }
    validation = core::Ref<rigid::shape::ValidationResult>(RI_Flags::obtain(*result));
    return validation.get();
}

void RI_Polygon::splice_collinear() {
    if (!zip_sanitation) return;
    zip_sanitation = false;
    splice_collinear_real();
}

void RI_Polygon::splice_collinear_real() {
    if (lverts->length < 3) return;
    const double epsilon = rigid::Config::epsilon;
    // Removing a vertex: its world twin and edge go back to their pools, then
    // it leaves the ring (it stays bound to its public vector).
    auto removeAfter = [this](RI_Vec2* pre) {
        core::Ref<RI_Vec2> v = pre ? pre->next : lverts->next;
        cleanup_lvert(v.get());
        lverts->erase(pre);
    };

    // Coincident vertices: one pass in ring order.
    RI_Vec2* pre = nullptr;
    RI_Vec2* cur = lverts->next.get();
    while (cur) {
        RI_Vec2* nxt = following(*lverts, cur);
        const double dx = cur->x - nxt->x;
        const double dy = cur->y - nxt->y;
        if (epsilon * epsilon > dx * dx + dy * dy) {
            removeAfter(pre);
            cur = pre ? pre->next.get() : lverts->next.get();
        } else {
            pre = cur;
            cur = cur->next.get();
        }
    }
    if (!lverts->next) return;

    // Collinear vertices, in passes until one removes nothing. The vertex
    // before a removed one is tested again only by the next pass.
    bool removed = true;
    while (removed) {
        removed = false;
        for (RI_Vec2* p = lverts->next.get(); p;) {
            RI_Vec2* u = following(*lverts, p);
            RI_Vec2* w = following(*lverts, u);
            const double cross = (w->y - u->y) * (u->x - p->x) - (w->x - u->x) * (u->y - p->y);
            if (cross * cross >= epsilon * epsilon) {
                p = p->next.get();
                continue;
            }
            const bool last = !p->next;
            // The last vertex's successor is the first: the ring's first node.
            removeAfter(last ? nullptr : p);
            removed = true;
            p = last ? nullptr : p->next.get();
        }
    }
}

}  // namespace rigid_impl::shape
