/*
 * Copies a closed ring into pooled work vertices, marks those that stay, and builds the answer
 * from the marked ones. The ranges seeded on the shared stack begin and end at vertices already
 * flagged; each is then split at its farthest vertex until none lies beyond the tolerance. The
 * last loop copies flagged vertices out while returning the work ring to its pool, so a call ends
 * with the stack empty and no work vertex in use.
 */
#include "rigid_impl/geom/RI_Simplify.h"

#include <cmath>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SimplifyV::clearPool>()))
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_SimplifyP::clearPool>()))

RI_SimplifyV* RI_SimplifyV::get(const RI_GeomVert* v) {
    RI_SimplifyV* w = util::ri_takeFree(ri_pool);
    w->x = v->x;
    w->y = v->y;
    // A recycled vertex still carries the flag of its former use, which would keep it in the
    // answer.
    w->flag = false;
    return w;
}

void RI_SimplifyV::giveBack(RI_SimplifyV* v) noexcept {
    v->prev = nullptr;
    util::ri_pushFree(ri_pool, v);
}

void RI_SimplifyV::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_SimplifyP* RI_SimplifyP::get(RI_SimplifyV* min, RI_SimplifyV* max) {
    RI_SimplifyP* p = util::ri_takeFree(ri_pool);
    p->min = min;
    p->max = max;
    return p;
}

void RI_SimplifyP::giveBack(RI_SimplifyP* p) noexcept {
    p->free();
    util::ri_pushFree(ri_pool, p);
}

void RI_SimplifyP::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

double RI_Simplify::lessval(const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept {
    return (a->y - b->y) + (a->x - b->x);
}

bool RI_Simplify::less(const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept { return lessval(a, b) < 0; }

double RI_Simplify::distance(const RI_SimplifyV* v, const RI_SimplifyV* a, const RI_SimplifyV* b) noexcept {
    const double dx = b->x - a->x;
    const double dy = b->y - a->y;
    const double L = dx * dx + dy * dy;
    const double vx = v->x - a->x;
    const double vy = v->y - a->y;
    // Coinciding ends leave no direction to project on, and dividing by L would give NaN.
    // Otherwise t places v along the segment: with a (0,0), b (4,0) and v (1,3), t is 4/16 = 0.25
    // and the answer 9; with v (6,0), t is 1.5, so b is nearest and the answer is 4.
    if (L == 0) return vx * vx + vy * vy;
    const double t = (vx * dx + vy * dy) / L;
    if (t <= 0) return vx * vx + vy * vy;
    if (t >= 1) {
        const double wx = v->x - b->x;
        const double wy = v->y - b->y;
        return wx * wx + wy * wy;
    }
    const double ex = vx - t * dx;
    const double ey = vy - t * dy;
    return ex * ex + ey * ey;
}

RI_GeomVert* RI_Simplify::simplify(const RI_GeomVert* poly, double epsilon) {
    if (!stack) stack = core::make<util::RIList_RI_SimplifyP>();
    double e2 = epsilon * epsilon;
    // Left as NaN, the tolerance would fail every comparison below and no range would ever be
    // split.
    if (std::isnan(e2)) e2 = 0;
    auto push = [](RI_SimplifyV* a, RI_SimplifyV* b) { stack->add(RI_SimplifyP::get(a, b)); };

    // The work ring, in input order, with the first forced vertex, the last,
    // and the extremes of x + y (the earlier vertex wins a tie).
    RI_SimplifyV* last = nullptr;
    RI_SimplifyV* fst = nullptr;
    RI_SimplifyV* pre = nullptr;
    RI_SimplifyV* min = nullptr;
    RI_SimplifyV* max = nullptr;
    const RI_GeomVert* p = poly;
    // The ring must be non-null and circular: the first vertex is read before any test, and only
    // coming back to it ends the walk.
    do {
        RI_SimplifyV* w = RI_SimplifyV::get(p);
        w->forced = p->forced;
        if (w->forced) {
            w->flag = true;
            // Each forced vertex closes a range with the forced one before it; the range from the
            // last round to the first waits until the walk is done.
            if (pre)
                push(pre, w);
            else
                fst = w;
            pre = w;
        }
        last = ri_ringAppend(last, w);
        if (!min) {
            min = w;
            max = w;
        } else {
            if (less(w, min)) min = w;
            if (less(max, w)) max = w;
        }
        p = p->next;
    } while (p != poly);

    if (!fst) {
        min->flag = true;
        max->flag = true;
        push(min, max);
        // A single forced vertex pushed no range, so the extreme whose sum differs more from its
        // own becomes the second end. With sums 0, 3 (forced) and 10, the differences are 3 and 7
        // and the maximum is taken.
        push(max, min);
    } else if (stack->empty()) {
        const double d1 = std::fabs(lessval(min, fst));
        const double d2 = std::fabs(lessval(max, fst));
        RI_SimplifyV* far = d1 > d2 ? min : max;
        far->flag = true;
        push(far, fst);
        push(fst, far);
    } else {
        push(pre, fst);
    }

    while (!stack->empty()) {
        RI_SimplifyP* r = stack->pop_unsafe().get();
        // Both ends are read out first because giving the range back clears them.
        RI_SimplifyV* a = r->min;
        RI_SimplifyV* b = r->max;
        RI_SimplifyP::giveBack(r);
        if (a->next == b) continue;
        // The first of equal maxima wins; nothing within epsilon is chosen.
        double best = e2;
        RI_SimplifyV* chosen = nullptr;
        for (RI_SimplifyV* v = a->next; v != b; v = v->next) {
            const double d = distance(v, a, b);
            if (d > best) {
                best = d;
                chosen = v;
            }
        }
        // The chosen vertex lies strictly inside the range, so both halves are shorter and the
        // splitting ends. With none chosen, the vertices between stay unflagged and are dropped.
        if (chosen) {
            chosen->flag = true;
            push(a, chosen);
            push(chosen, b);
        }
    }

    RI_GeomVert* result = nullptr;
    RI_SimplifyV* w = last;
    while (true) {
        if (w->flag) {
            RI_GeomVert* g = RI_GeomVert::get(w->x, w->y);
            g->forced = w->forced;
            result = ri_ringAppend(result, g);
        }
        // The successor is read before the vertex is unlinked and pooled, since the free list
        // reuses `next`. A vertex that follows itself is the last one left.
        RI_SimplifyV* following = w->next;
        const bool alone = following == w;
        if (!alone) ri_ringUnlink(w);
        w->next = nullptr;
        RI_SimplifyV::giveBack(w);
        if (alone) break;
        w = following;
    }
    return result;
}

}  // namespace rigid_impl::geom
