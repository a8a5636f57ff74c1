#pragma once
// Free lists of the geometry records that are shared objects (a vector is held
// by its public twin, by a ring or by an owner at once), threaded through a
// strong `core::Ref<R> next`: last given back, first taken.

#include "core/Object.h"

namespace rigid_impl::geom {

template <class R>
class RI_RecordChain {
public:
    // The pool's first record, unlinked; a new record when the pool is empty.
    static core::Ref<R> take(core::Ref<R>& pool) {
        if (!pool) return core::make<R>();
        core::Ref<R> r = std::move(pool);
        pool = std::move(r->next);
        return r;
    }

    static void push(core::Ref<R>& pool, const core::Ref<R>& r) {
        r->next = std::move(pool);
        pool = r;
    }

    // Empties the pool, unlinking every record.
    static void drain(core::Ref<R>& pool) {
        while (pool) {
            core::Ref<R> after = std::move(pool->next);
            pool = std::move(after);
        }
    }

    // Drops a chain that only this link holds, one record at a time, so that
    // destroying the head of a long pool or ring does not recurse. Records
    // that others still hold keep their own successors.
    static void dropChain(core::Ref<R>& next) {
        core::Ref<R> n = std::move(next);
        while (n && n->refCount() == 1) {
            core::Ref<R> after = std::move(n->next);
            n = std::move(after);
        }
    }
};

}  // namespace rigid_impl::geom
