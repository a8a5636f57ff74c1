#pragma once
// The edges of a polygon as a list (rigid::util::TypedList), read-only in
// use: the polygon's `edges`.
//
// Public edges are made on demand from the internal edges (one public edge
// per record). A reversed view shows its edges by its own rule: the internal
// edges e0 ... e(n-1) read e(n-2), e(n-3), ..., e0, e(n-1), so that edge i
// still runs from vertex i to vertex i + 1 of the vertices as given (the
// polygon reverses its rings to keep their area positive).

#include <cstdint>

#include "../../rigid_impl/util/RI_ListView.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "rigid/shape/Edge.h"
#include "rigid/util/TypedIterator.h"
#include "rigid/util/TypedList.h"

namespace rigid::shape {

class EdgeList;
class EdgeIterator;

struct EdgeListTraits {
    using View = rigid_impl::util::RI_EdgeList;
    using List = EdgeList;
    using Iterator = EdgeIterator;
    static constexpr const char* name = "EdgeList";
    static constexpr bool acceptsNull = false;
    static core::Ref<Edge> toPublic(rigid_impl::shape::RI_Edge* e) { return e->wrapper(); }
    static rigid_impl::shape::RI_Edge* toInternal(Edge* e);
};

class EdgeList final : public util::TypedList<EdgeListTraits> {
    RI_BLOCK_RECORD(EdgeList)
    CORE_CLASS(EdgeList)
public:
    EdgeList() : TypedList(this) {}

    ElementRef at(int32_t index) override;
};

class EdgeIterator final : public util::TypedIterator<EdgeListTraits> {
    CORE_CLASS(EdgeIterator)
public:
    EdgeIterator() : TypedIterator(this) {}
};

}  // namespace rigid::shape
