#pragma once
// A set of components (bodies and constraints) that sleeps and wakes as a
// whole, and at the same time a member of the intrusive list of islands: the
// world's `islands` is a head record of this class, which holds islands only
// during the island pass.
//
// An island is taken from `ri_pool` by the island pass; an island that stays
// awake goes straight back, one that falls asleep is kept alive by its
// sleeping components (their `island`) until a wake empties it and gives it
// back.
//
// Ownership: islands are shared records (the pool, the list and the
// components may hold one), so `next` is a strong link. The island owns its
// list of components; the components are owned by their bodies and
// constraints.

#include <cstdint>

#include "../util/RIList.h"
#include "core/Object.h"

namespace rigid_impl::space {

class RI_Island : public core::Object {
public:
    RI_Island();
    ~RI_Island() override;

    core::Ref<RI_Island> next;
    bool _inuse = false;
    // On a head record: the list's change flags and its length.
    bool modified = false;
    bool pushmod = false;
    int32_t length = 0;
    core::Ref<util::RIList_RI_Component> comps;
    // While the island is built: every body so far passed the sleep test.
    bool sleep = false;
    // The largest wake stamp of its components.
    int32_t waket = 0;
    // While the island is built: its place among the islands of the pass.
    int32_t index = 0;

    static core::Ref<RI_Island> ri_pool;

    void alloc() noexcept { waket = 0; }
    void free() noexcept {}

    // The list operations on a head record (the island is its own node).
    bool empty() const noexcept { return !next; }
    // Links the island right after this head.
    void add(const core::Ref<RI_Island>& island);
    // Unlinks and answers the first island after this head.
    core::Ref<RI_Island> pop_unsafe();

    // An island from the pool (or a new one), alloc'ed; and back to the pool.
    static core::Ref<RI_Island> take();
    static void giveBack(const core::Ref<RI_Island>& island);
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::space
