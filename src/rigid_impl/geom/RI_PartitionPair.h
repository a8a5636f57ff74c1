#pragma once
// A diagonal of a triangulated partition polygon queued for a Delaunay flip
// (RI_Triangular::optimise): its two ends, ordered ids for the set of queued
// pairs, and its node there. A pair is also the head and the link of its own
// intrusive list, through `next`.
//
// Ownership: spare pairs wait in `ri_pool`, threaded through `next`. A
// queued pair belongs to its list (one reference count) and is listed in the
// set of queued pairs (a further one).

#include <cstdint>

#include "../util/RI_Set.h"
#include "RI_PartitionVertex.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_PartitionPair final : public core::Object {
public:
    RI_PartitionPair* next = nullptr;
    bool _inuse = false;
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;
    RI_PartitionVertex* a = nullptr;
    RI_PartitionVertex* b = nullptr;
    int32_t id = 0;
    int32_t di = 0;
    util::RI_Set_RI_PartitionPair* node = nullptr;

    static inline RI_PartitionPair* ri_pool = nullptr;

    // A pair from the pool for the diagonal a-b; `id` is the smaller end id.
    static RI_PartitionPair* get(RI_PartitionVertex* a, RI_PartitionVertex* b);
    // An empty pair from the pool, to head a list.
    static RI_PartitionPair* take();
    static void giveBack(RI_PartitionPair* r);
    static void clearPool() noexcept;

    static bool edge_lt(RI_PartitionPair* p, RI_PartitionPair* q) noexcept;
    static void edge_swap(RI_PartitionPair* p, RI_PartitionPair* q) noexcept;

    // The list operations, on a pair used as the head.
    RI_PartitionPair* elem() noexcept { return this; }
    RI_PartitionPair* begin() const noexcept { return next; }
    RI_PartitionPair* front() const noexcept { return next; }
    bool empty() const noexcept { return next == nullptr; }
    int32_t size() const noexcept { return length; }
    RI_PartitionPair* add(RI_PartitionPair* o) noexcept;
    // Unlinks and answers the first element; the list must not be empty.
    RI_PartitionPair* pop_unsafe();

    void free() noexcept {
        a = nullptr;
        b = nullptr;
        node = nullptr;
    }
    void alloc() noexcept {}
};

}  // namespace rigid_impl::geom
