#include "rigid_impl/geom/RI_PartitionVertex.h"

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_Orient.h"
#include "rigid_impl/geom/RI_RingSteps.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_PartitionVertex::clearPool>()))

RI_PartitionVertex::RI_PartitionVertex() : id(nextId++), diagonals(core::make<util::RIList_RI_PartitionVertex>()) {}

RI_PartitionVertex* RI_PartitionVertex::take() { return util::ri_takeFree(ri_pool); }

void RI_PartitionVertex::giveBack(RI_PartitionVertex* v) {
    // A vertex leaves with no diagonal: a far end that was never walked would
    // otherwise stay referenced from the pool.
    if (!v->diagonals->empty()) v->diagonals->clear();
    v->free();
    v->prev = nullptr;
    v->next = nullptr;
    v->node = nullptr;
    util::ri_pushFree(ri_pool, v);
}

void RI_PartitionVertex::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

RI_PartitionVertex* RI_PartitionVertex::copy() const {
    RI_PartitionVertex* c = take();
    c->x = x;
    c->y = y;
    c->forced = forced;
    return c;
}

RI_PartitionVertex* RI_PartitionVertex::get(const RI_GeomVert* v) {
    RI_PartitionVertex* c = take();
    c->x = v->x;
    c->y = v->y;
    return c;
}

void RI_PartitionVertex::sort() {
    // Nothing to order: most vertices have one diagonal or none.
    if (!diagonals->head || !diagonals->head->next) return;
    // Every side below is the exact sign of a cross product about this
    // vertex: cross(p - v, q - v) is the orientation of v, p, q.
    auto cross = [this](const RI_PartitionVertex* p, const RI_PartitionVertex* q) {
        return ri_orientSign(x, y, p->x, p->y, q->x, q->y);
    };
    const bool sharp = cross(prev, next) < 0;
    auto side = [&](const RI_PartitionVertex* a) { return -cross(prev, a); };
    // Along the line of u, a diagonal pointing away from prev comes last.
    const double bx = x - prev->x;
    const double by = y - prev->y;
    ri_mergeSortList(*diagonals, [&](RI_PartitionVertex* p, RI_PartitionVertex* q) {
        const int ab = cross(p, q);
        if (sharp) return ab >= 0;
        const int sa = side(p);
        const int sb = side(q);
        if (sa == -1 && sb != -1) return true;
        if (sb == -1 && sa != -1) return false;
        if (sa == 0 && sb == 0) return (p->x - x) * bx + (p->y - y) * by > 0 && (q->x - x) * bx + (q->y - y) * by < 0;
        return !(ab < 0);
    });
}

double RI_PartitionVertex::rightdistance(const RI_PartitionVertex* e, const RI_PartitionVertex* p) {
    // The sign decides the sweep's order of edges, which must agree with the
    // simplicity test that let the ring in: it is taken exactly.
    const double s = e->next->y > e->y ? -1.0 : 1.0;
    return s * ri_orient(e->x, e->y, e->next->x, e->next->y, p->x, p->y);
}

bool RI_PartitionVertex::vert_lt(const RI_PartitionVertex* e, const RI_PartitionVertex* p) {
    if (p == e || p == e->next) return true;
    if (e->y == e->next->y) return p->x >= (e->x < e->next->x ? e->x : e->next->x);
    return rightdistance(e, p) <= 0;
}

void RI_PartitionVertex::edge_swap(RI_PartitionVertex* a, RI_PartitionVertex* b) noexcept {
    util::RI_Set_RI_PartitionVertex* t = a->node;
    a->node = b->node;
    b->node = t;
}

bool RI_PartitionVertex::edge_lt(RI_PartitionVertex* a, RI_PartitionVertex* b) {
    if (a == b) return false;
    const RI_PartitionVertex* A = a;
    const RI_PartitionVertex* A2 = a->next;
    const RI_PartitionVertex* B = b;
    const RI_PartitionVertex* B2 = b->next;
    if (A == B2) return !vert_lt(a, B);
    if (B == A2) return vert_lt(b, A);
    const auto maxX = [](const RI_PartitionVertex* p, const RI_PartitionVertex* q) {
        return p->x > q->x ? p->x : q->x;
    };
    const bool aFlat = A->y == A2->y;
    const bool bFlat = B->y == B2->y;
    if (!aFlat) {
        const double d1 = rightdistance(a, B);
        const double d2 = rightdistance(a, B2);
        if (d1 == 0 && d2 == 0) return maxX(A, A2) > maxX(B, B2);
        // Signs compared, not multiplied: the product of two tiny distances
        // may round to zero.
        if (!((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0))) return d1 < 0 || d2 < 0;
        const double e1 = rightdistance(b, A);
        const double e2 = rightdistance(b, A2);
        if ((e1 < 0 && e2 > 0) || (e1 > 0 && e2 < 0)) return false;
        if (e1 > 0) return true;
        return e2 > 0;
    }
    if (!bFlat) return rightdistance(b, A) > 0 || rightdistance(b, A2) > 0;
    return maxX(A, A2) > maxX(B, B2);
}

}  // namespace rigid_impl::geom
