#include "rigid_impl/geom/RI_Triangular.h"

#include "rigid_impl/geom/RI_Orient.h"

namespace rigid_impl::geom {

bool RI_Triangular::lt(const RI_PartitionVertex* p, const RI_PartitionVertex* q) noexcept {
    return p->y < q->y || (p->y == q->y && p->x < q->x);
}

double RI_Triangular::right_turn(const RI_PartitionVertex* a, const RI_PartitionVertex* b,
                                 const RI_PartitionVertex* c) noexcept {
    // cross(c - b, b - a), with the sign taken exactly.
    return -ri_orient(a->x, a->y, b->x, b->y, c->x, c->y);
}

bool RI_Triangular::delaunay(const RI_PartitionVertex* A, const RI_PartitionVertex* B, const RI_PartitionVertex* C,
                             const RI_PartitionVertex* D) noexcept {
    auto turn = [](const RI_PartitionVertex* p, const RI_PartitionVertex* q, const RI_PartitionVertex* r) {
        return ri_orientSign(p->x, p->y, q->x, q->y, r->x, r->y);
    };
    // Only a strictly convex, counter-clockwise quadrilateral is ever flipped.
    if (turn(A, B, C) <= 0 || turn(B, C, D) <= 0 || turn(C, D, A) <= 0 || turn(D, A, B) <= 0) return true;
    // The diagonal stays when D lies strictly outside the circle through A,
    // B and C; on it (four points on one circle) it is flipped.
    return ri_incircle(A->x, A->y, B->x, B->y, C->x, C->y, D->x, D->y) < 0;
}

RI_PartitionedPoly* RI_Triangular::triangulate(RI_PartitionedPoly* P) {
    RI_PartitionVertex* start = P->vertices;
    // Fewer than three vertices: nothing to split.
    if (!start || start->next == start->prev) return P;
    if (!queue) queue = core::make<util::RIList_RI_PartitionVertex>();
    if (!stack) stack = core::make<util::RIList_RI_PartitionVertex>();
    RI_PartitionVertex* lo = start;
    RI_PartitionVertex* hi = start;
    for (RI_PartitionVertex* x = start->next; x != start; x = x->next) {
        if (lt(x, lo)) lo = x;
        if (lt(hi, x)) hi = x;
    }
    // The two chains from hi down to lo, merged into one queue from lo up.
    queue->add(hi);
    RI_PartitionVertex* r = hi->prev;
    RI_PartitionVertex* l = hi->next;
    while (r != lo || l != lo) {
        bool takeLeft;
        if (r == lo)
            takeLeft = true;
        else if (l == lo)
            takeLeft = false;
        else
            takeLeft = l->y > r->y || (l->y == r->y && l->x > r->x);
        if (takeLeft) {
            queue->add(l);
            l->rightchain = false;
            l = l->next;
        } else {
            queue->add(r);
            r->rightchain = true;
            r = r->prev;
        }
    }
    queue->add(lo);
    auto take = [](util::RIList_RI_PartitionVertex& list) { return list.pop_unsafe().get(); };
    stack->add(take(*queue));
    RI_PartitionVertex* prev = take(*queue);
    stack->add(prev);
    RI_PartitionVertex* v = take(*queue);
    while (!queue->empty()) {
        if (v->rightchain == stack->head->elt->rightchain) {
            RI_PartitionVertex* u = take(*stack);
            while (!stack->empty()) {
                RI_PartitionVertex* w = stack->head->elt.get();
                const double c = right_turn(w, u, v);
                if (v->rightchain ? c >= 0 : c <= 0) break;
                P->add_diagonal(w, v);
                stack->pop();
                u = w;
            }
            stack->add(u);
        } else {
            RI_PartitionVertex* t = take(*stack);
            while (!stack->empty()) {
                P->add_diagonal(t, v);
                t = take(*stack);
            }
            stack->add(prev);
        }
        stack->add(v);
        prev = v;
        v = take(*queue);
    }
    // v is hi: it sees every vertex left on the stack but the top and the bottom.
    if (!stack->empty()) {
        stack->pop();
        while (!stack->empty()) {
            RI_PartitionVertex* x = take(*stack);
            if (stack->empty()) break;
            P->add_diagonal(hi, x);
        }
    }
    return P;
}

void RI_Triangular::optimise(RI_PartitionedPoly* P) {
    RI_PartitionVertex* start = P->vertices;
    if (!start) return;
    // Each diagonal is examined from its end nearer the ring's start: the
    // places are counted afresh, so that the order of the flips (and so the
    // answer) never depends on the ids that recycled vertices carry.
    RI_PartitionVertex* p = start;
    int32_t place = 0;
    do {
        p->sort();
        p->mag = p->x * p->x + p->y * p->y;
        p->ringIndex = place++;
        p = p->next;
    } while (p != start);
    if (!edgeSet) {
        edgeSet = util::RI_Set_RI_PartitionPair::take();
        edgeSet->lt = util::RI_Set_RI_PartitionPair::Lt::of<&RI_PartitionPair::edge_lt>();
        edgeSet->swapped = util::RI_Set_RI_PartitionPair::Swapped::of<&RI_PartitionPair::edge_swap>();
    }
    RI_PartitionPair* L = RI_PartitionPair::take();
    // Each diagonal is examined once; D is the fan neighbour after it, B the
    // one before it.
    p = start;
    do {
        RI_PartitionVertex* B = p->next;
        p->diagonals->reverse();
        for (util::RINode_RI_PartitionVertex* n = p->diagonals->head; n; n = n->next) {
            RI_PartitionVertex* q = n->elt.get();
            if (p->ringIndex <= q->ringIndex) {
                RI_PartitionVertex* D = n->next ? n->next->elt.get() : p->prev;
                if (!delaunay(p, B, q, D)) {
                    RI_PartitionPair* r = L->add(RI_PartitionPair::get(p, q));
                    r->node = edgeSet->insert(r);
                }
            }
            B = q;
        }
        p = p->next;
    } while (p != start);
    // The pair found last is flipped first; new diagonals are not examined.
    // A flip changes the quadrilaterals of the diagonals around it, so each
    // is tested again as it is taken: flipped in a quadrilateral that is no
    // longer convex, it would cross the diagonals beside it.
    while (!L->empty()) {
        RI_PartitionPair* r = L->pop_unsafe();
        RI_PartitionVertex* A = r->a;
        RI_PartitionVertex* C = r->b;
        util::RINode_RI_PartitionVertex* pre = nullptr;
        util::RINode_RI_PartitionVertex* at = A->diagonals->head;
        while (at && at->elt.get() != C) {
            pre = at;
            at = at->next;
        }
        RI_PartitionVertex* B = at ? (pre ? pre->elt.get() : A->next) : nullptr;
        RI_PartitionVertex* D = at ? (at->next ? at->next->elt.get() : A->prev) : nullptr;
        if (at && !delaunay(A, B, C, D)) {
            A->diagonals->remove(C);
            C->diagonals->remove(A);
            auto insertAfter = [](RI_PartitionVertex* owner, RI_PartitionVertex* entry, RI_PartitionVertex* added) {
                util::RINode_RI_PartitionVertex* n = owner->diagonals->head;
                while (n && n->elt.get() != entry) n = n->next;
                (void)owner->diagonals->insert(n, added);
            };
            if (C == B->next)
                B->diagonals->add(D);
            else
                insertAfter(B, C, D);
            if (A == D->next)
                D->diagonals->add(B);
            else
                insertAfter(D, A, B);
        }
        edgeSet->remove_node(r->node);
        RI_PartitionPair::giveBack(r);
    }
    RI_PartitionPair::giveBack(L);
}

}  // namespace rigid_impl::geom
