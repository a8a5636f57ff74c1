#pragma once
// The internal state of a walk around an editable polygon's ring
// (rigid::geom::GeomVertexIterator): the vertex handed out next, the start,
// whether the start was handed out yet, and the direction.
//
// Public and internal iterators are paired for good and recycled together:
// while a walk runs, the public iterator holds this record (`ri_inner`) and
// this record points back (`outer`); at the end of the walk this record goes
// back to the free list `ri_pool` and holds its public iterator there
// (`keep`), so the next walk hands out the very same object. A walk left
// before its end is simply dropped with its public iterator.

#include "../util/RI_PublicSeams.h"
#include "RI_GeomVert.h"
#include "core/Object.h"

namespace rigid::geom {
class GeomVertexIterator;
}

namespace rigid_impl::geom {

class RI_GeomVertexIterator : public core::Object {
public:
    RI_GeomVert* ptr = nullptr;
    RI_GeomVert* start = nullptr;
    bool first = false;
    bool forward = false;
    rigid::geom::GeomVertexIterator* outer = nullptr;
    RI_GeomVertexIterator* next = nullptr;
    // The public iterator, held while this record is in the pool.
    core::Ref<rigid::geom::GeomVertexIterator> keep;

    static inline RI_GeomVertexIterator* ri_pool = nullptr;

    // A walk from `start` (null for an empty polygon) in the given direction;
    // answers the public iterator.
    static core::Ref<rigid::geom::GeomVertexIterator> get(RI_GeomVert* start, bool forward);
    // Ends a walk: unbinds the pair and pushes this record onto the pool.
    void free();
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
