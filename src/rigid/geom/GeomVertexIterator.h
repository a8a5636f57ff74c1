#pragma once
// A walk once around an editable polygon's ring (rigid::geom::GeomPoly),
// forward or backward from its current vertex, handing out each vertex's
// bound vector. Only a polygon's `iterator`, `forwardIterator` and
// `backwardsIterator` start one; an iterator that has run to its end goes
// back to its pool by itself and may be handed out again.
//
// Using an iterator after its walk ended, or calling `next` past the end,
// raises core::Error.

#include "../../rigid_impl/geom/RI_GeomVertexIterator.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class GeomVertexIterator : public core::Object {
    CORE_CLASS(GeomVertexIterator)
public:
    // An iterator of no walk.
    GeomVertexIterator() = default;

    core::Ref<rigid_impl::geom::RI_GeomVertexIterator> ri_inner;

    bool hasNext();
    core::Ref<Vec2> next();
};

}  // namespace rigid::geom
