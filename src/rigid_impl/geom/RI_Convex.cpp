#include "rigid_impl/geom/RI_Convex.h"

#include "rigid_impl/geom/RI_Orient.h"

namespace rigid_impl::geom {

bool RI_Convex::isinner(const RI_PartitionVertex* a, const RI_PartitionVertex* b,
                        const RI_PartitionVertex* c) noexcept {
    // cross(a - b, c - b) >= 0, with the sign taken exactly.
    return ri_orientSign(b->x, b->y, a->x, a->y, c->x, c->y) >= 0;
}

void RI_Convex::optimise(RI_PartitionedPoly* P) {
    RI_PartitionVertex* start = P->vertices;
    if (!start) return;
    RI_PartitionVertex* p = start;
    do {
        p->sort();
        p = p->next;
    } while (p != start);
    // At each vertex the fan runs prev, the sorted diagonals, next; a
    // diagonal goes when the corners it splits at both ends merge into
    // corners of at most a half turn. `before` and `pre` stay put over a
    // removal, so the next test sees the merged corner.
    p = start;
    do {
        const RI_PartitionVertex* before = p->prev;
        util::RINode_RI_PartitionVertex* pre = nullptr;
        util::RINode_RI_PartitionVertex* node = p->diagonals->head;
        while (node) {
            RI_PartitionVertex* q = node->elt.get();
            const RI_PartitionVertex* after = node->next ? node->next->elt.get() : p->next;
            // A diagonal from a vertex to itself (a ring that is not simple) stays.
            bool removable = q != p && isinner(after, p, before);
            util::RINode_RI_PartitionVertex* qpre = nullptr;
            if (removable) {
                util::RINode_RI_PartitionVertex* qn = q->diagonals->head;
                while (qn && qn->elt.get() != p) {
                    qpre = qn;
                    qn = qn->next;
                }
                // A diagonal listed at one end only is left alone.
                removable = qn != nullptr;
                if (removable) {
                    const RI_PartitionVertex* before2 = qpre ? qpre->elt.get() : q->prev;
                    const RI_PartitionVertex* after2 = qn->next ? qn->next->elt.get() : q->next;
                    removable = isinner(after2, q, before2);
                }
            }
            if (!removable) {
                before = q;
                pre = node;
                node = node->next;
                continue;
            }
            node = p->diagonals->erase(pre);
            (void)q->diagonals->erase(qpre);
        }
        p = p->next;
    } while (p != start);
}

}  // namespace rigid_impl::geom
