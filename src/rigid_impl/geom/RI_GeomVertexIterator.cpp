/*
 * Hands out and takes back ring walks whose public and internal halves are recycled as a pair.
 * Ownership flips between the halves: during a walk the public one holds the record, and in the
 * pool the record holds the public one.
 */
#include "rigid_impl/geom/RI_GeomVertexIterator.h"

#include "rigid/geom/GeomVertexIterator.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::geom {

// The free list empties with every other pool of the engine.
RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_GeomVertexIterator::clearPool>()))

core::Ref<rigid::geom::GeomVertexIterator> RI_GeomVertexIterator::get(RI_GeomVert* start, bool forward) {
    core::Ref<rigid::geom::GeomVertexIterator> shown;
    RI_GeomVertexIterator* record = ri_pool;
    if (record) {
        ri_pool = record->next;
        record->next = nullptr;
        // Moved, not copied: a reference left in `keep` would form a cycle once the public
        // iterator holds the record.
        shown = std::move(record->keep);
    } else {
        record = new RI_GeomVertexIterator();
        shown = core::make<rigid::geom::GeomVertexIterator>();
        record->outer = shown.get();
    }
    // The pool's (or the new record's) reference goes over to the public iterator.
    shown->ri_inner = core::Ref<RI_GeomVertexIterator>::adopt(record);
    record->ptr = start;
    record->start = start;
    record->forward = forward;
    // False for an empty ring, whose start is null.
    record->first = start != nullptr;
    return shown;
}

void RI_GeomVertexIterator::free() {
    ptr = nullptr;
    start = nullptr;
    // Taken before the detach, so the public iterator outlives the caller's last reference.
    keep = core::Ref<rigid::geom::GeomVertexIterator>(outer);
    util::ri_pushFree(ri_pool, outer->ri_inner.detach());
}

void RI_GeomVertexIterator::clearPool() noexcept {
    while (RI_GeomVertexIterator* record = ri_pool) {
        ri_pool = record->next;
        record->next = nullptr;
        // The public iterator's `ri_inner` was detached in free(), so dropping it here does not
        // release the record too.
        record->keep = nullptr;
        record->release();
    }
}

}  // namespace rigid_impl::geom
