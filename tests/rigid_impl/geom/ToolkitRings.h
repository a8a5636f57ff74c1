#pragma once
// Helpers for the tests of the polygon toolkit: vertex rings and partition
// polygons made from point lists, read back as point lists, and the sizes of
// the toolkit's free lists.

#include <cstdint>
#include <utility>
#include <vector>

#include "rigid_impl/geom/RI_GeomVert.h"
#include "rigid_impl/geom/RI_PartitionedPoly.h"
#include "rigid_impl/geom/RI_RingSteps.h"

namespace toolkit_rings {

using Points = std::vector<std::pair<double, double>>;

// A ring of pooled vertices through the points in order; answers the first.
inline rigid_impl::geom::RI_GeomVert* ringOf(const Points& points) {
    rigid_impl::geom::RI_GeomVert* last = nullptr;
    for (const auto& [x, y] : points)
        last = rigid_impl::geom::ri_ringAppend(last, rigid_impl::geom::RI_GeomVert::get(x, y));
    return last ? last->next : nullptr;
}

// The ring's points from v along `next`.
template <class V>
Points pointsOf(const V* v) {
    Points out;
    if (!v) return out;
    const V* p = v;
    do {
        out.emplace_back(p->x, p->y);
        p = p->next;
    } while (p != v);
    return out;
}

// Gives a ring of vertices back to their pool.
inline void dropRing(rigid_impl::geom::RI_GeomVert* v) {
    if (!v) return;
    v->prev->next = nullptr;
    while (v) {
        rigid_impl::geom::RI_GeomVert* n = v->next;
        rigid_impl::geom::RI_GeomVert::giveBack(v);
        v = n;
    }
}

// The vertex of a partition ring at (x, y), or null.
inline rigid_impl::geom::RI_PartitionVertex* vertexAt(const rigid_impl::geom::RI_PartitionedPoly& p, double x,
                                                      double y) {
    rigid_impl::geom::RI_PartitionVertex* v = p.vertices;
    do {
        if (v->x == x && v->y == y) return v;
        v = v->next;
    } while (v != p.vertices);
    return nullptr;
}

// The far ends of a vertex's diagonals in list order.
inline Points diagonalsOf(const rigid_impl::geom::RI_PartitionVertex* v) {
    Points out;
    for (auto* n = v->diagonals->head; n; n = n->next) out.emplace_back(n->elt->x, n->elt->y);
    return out;
}

template <class R>
int32_t poolSize() {
    int32_t n = 0;
    for (R* r = R::ri_pool; r; r = r->next) ++n;
    return n;
}

}  // namespace toolkit_rings
