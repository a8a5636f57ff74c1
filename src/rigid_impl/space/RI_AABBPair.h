#pragma once
// The tree broadphase's record of a pair of shapes whose leaves' fat boxes
// overlap (a candidate pair), with the arbiter that the narrow phase last
// answered for it.
//
// A pair is listed in both shapes' `pairs` lists for its whole life, which is
// how a query finds it again by its two ids; it is also on the broadphase's
// list of awake pairs (through `next`) while it is not `sleeping`.
//
// Ownership: the broadphase that made the pair holds one reference count for
// it from taking to giving back, whether the pair is awake or asleep; the two
// shapes' lists hold their own. `n1`, `n2` and `arb` are raw: the leaves
// belong to the broadphase, which destroys the pair before it frees either
// leaf, and the arbiter's `pair` points back and both links are cut together
// wherever either side lets go (the pair pass, an arbiter's retirement, a body
// leaving its space).

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {

class RI_AABBPair : public core::Object {
public:
    // The leaf whose query found the pair, and the leaf it found.
    RI_AABBNode* n1 = nullptr;
    RI_AABBNode* n2 = nullptr;
    // From the moment the pair is made or woken until the pair pass next
    // examines it.
    bool first = false;
    bool sleeping = false;
    // The smaller and the larger of the two shapes' ids.
    int32_t id = 0;
    int32_t di = 0;
    dynamics::RI_Arbiter* arb = nullptr;
    // The broadphase's list of awake pairs, and the free list.
    RI_AABBPair* next = nullptr;

    static inline RI_AABBPair* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() noexcept {
        n1 = nullptr;
        n2 = nullptr;
        sleeping = false;
    }

    // The free list's top pair (its `next` cleared), or a new one.
    static RI_AABBPair* take();
    // `free`, then onto the free list, with the count the taker held.
    static void giveBack(RI_AABBPair* pair) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::space
