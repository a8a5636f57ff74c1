/*
 * Walks once round a polygon's circular ring: hasNext says whether a vertex is left and ends the
 * walk after the last one, while next hands out the current vertex's vector and steps on.
 */
#include "rigid/geom/GeomVertexIterator.h"

#include "core/Error.h"

namespace rigid::geom {

using rigid_impl::geom::RI_GeomVertexIterator;

bool GeomVertexIterator::hasNext() {
    if (!ri_inner)
        throw core::Error("Error: This GeomVertexIterator has no walk (it ended); ask the polygon for a new one");
    RI_GeomVertexIterator& r = *ri_inner;
    // The pointer stands at start both before the first step and after a full round; the first
    // flag tells the two apart.
    if (r.ptr == r.start) {
        if (r.first) {
            r.first = false;
            return true;
        }
        r.free();
        return false;
    }
    r.first = false;
    return true;
}

core::Ref<Vec2> GeomVertexIterator::next() {
    if (!ri_inner || !ri_inner->ptr)
        throw core::Error("Error: GeomVertexIterator::next has no vertex left; check hasNext first");
    RI_GeomVertexIterator& r = *ri_inner;
    rigid_impl::geom::RI_GeomVert* v = r.ptr;
    core::Ref<Vec2> shown = v->wrapper();
    r.ptr = r.forward ? v->next : v->prev;
    return shown;
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::GeomVertexIterator, "rigid.geom.GeomVertexIterator", core::Object)
