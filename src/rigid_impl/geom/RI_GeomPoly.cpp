#include "rigid_impl/geom/RI_GeomPoly.h"

namespace rigid_impl::geom {

RI_GeomPoly::~RI_GeomPoly() {
    RI_GeomVert* start = vertices;
    vertices = nullptr;
    if (!start) return;
    start->prev->next = nullptr;  // open the ring, then release it in order
    for (RI_GeomVert* v = start; v;) {
        RI_GeomVert* following = v->next;
        RI_GeomVert::giveBack(v);
        v = following;
    }
}

}  // namespace rigid_impl::geom
