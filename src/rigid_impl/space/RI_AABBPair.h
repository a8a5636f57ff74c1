#pragma once
// The tree broadphase's record of a pair of shapes whose leaves' fat boxes
// overlap (a candidate pair), with the arbiter that the narrow phase last
// answered for it.
//
// A pair is listed by both shapes for its whole life, which is how a search
// finds the pairs a leaf already has: each shape's `pairs` heads a doubly
// linked chain through the pairs' own links, one set of links for each of a
// pair's two leaves (`prev1`/`next1` in the chain of n1's shape,
// `prev2`/`next2` in that of n2's), so a pair leaves both chains at once
// without a search. It is also on the broadphase's list of awake pairs
// (through `next`) while it is not `sleeping`. A pair of a shape that left
// stays on that list, `gone` and out of both chains, until the next walk of
// the list takes it off and gives it back (then only `next` and `gone` are
// read: its leaves and shapes may be gone too).
//
// Ownership: the broadphase that made the pair holds one reference count for
// it from taking to giving back, whether the pair is awake or asleep; the
// shapes' chains are raw and the broadphase unlinks a pair from both before
// it gives the pair back. `n1`, `n2` and `arb` are raw: the leaves
// belong to the broadphase, which destroys the pair before it frees either
// leaf, and the arbiter's `pair` points back and both links are cut together
// wherever either side lets go (the pair pass, an arbiter's retirement, a body
// leaving its space).

#include <cstdint>

#include "core/Object.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {

// Aligned to a cache line: what a walk along a shape's chain and the pair
// pass read of every pair (the leaves, the forward chain links, the shapes,
// the next awake pair and the flags) fills the line after the object's
// header; the backward links, the ids and the arbiter share the header's.
class alignas(64) RI_AABBPair : public core::Object {
public:
    // The chains of n1's shape and of n2's shape, backward.
    RI_AABBPair* prev1 = nullptr;
    RI_AABBPair* prev2 = nullptr;
    // The smaller and the larger of the two shapes' ids.
    int32_t id = 0;
    int32_t di = 0;
    dynamics::RI_Arbiter* arb = nullptr;
    // The world's `looseMark` when the narrow phase last answered that the
    // shapes hold no arbiter but `arb` (0: not known). While it is the
    // world's mark, a pair without an arbiter needs no search for one.
    uint64_t soleAt = 0;

    // The leaf whose query found the pair, and the leaf it found (the start
    // of the record's second line).
    alignas(64) RI_AABBNode* n1 = nullptr;
    RI_AABBNode* n2 = nullptr;
    // The chains of n1's shape and of n2's shape, forward.
    RI_AABBPair* next1 = nullptr;
    RI_AABBPair* next2 = nullptr;
    // The leaves' shapes (which a leaf keeps for as long as it has pairs).
    shape::RI_Shape* s1 = nullptr;
    shape::RI_Shape* s2 = nullptr;
    // The broadphase's list of awake pairs, and the free list.
    RI_AABBPair* next = nullptr;
    // From the moment the pair is made or woken until the pair pass next
    // examines it.
    bool first = false;
    bool sleeping = false;
    bool gone = false;
    // Which shape leads in the pair's arbiters (the lower type, then the
    // lower id), learnt by the first narrow phase that asks: 0 not yet, 1
    // `s1`, 2 `s2`. A shape keeps its type and id for life.
    uint8_t lead = 0;

    // The pair's links in the chain of `leaf`'s shape (`leaf` is n1 or n2).
    RI_AABBPair*& prevBy(const RI_AABBNode* leaf) noexcept { return leaf == n1 ? prev1 : prev2; }
    RI_AABBPair*& nextBy(const RI_AABBNode* leaf) noexcept { return leaf == n1 ? next1 : next2; }
    RI_AABBNode* other(const RI_AABBNode* leaf) const noexcept { return leaf == n1 ? n2 : n1; }
    shape::RI_Shape* shapeBy(const RI_AABBNode* leaf) const noexcept { return leaf == n1 ? s1 : s2; }
    // Puts the pair at the front of the chain of `leaf`'s shape, or takes
    // it out.
    void linkInto(RI_AABBNode* leaf) noexcept {
        shape::RI_Shape* s = shapeBy(leaf);
        RI_AABBPair* head = s->pairs;
        prevBy(leaf) = nullptr;
        nextBy(leaf) = head;
        if (head) head->prevBy(leaf) = this;
        s->pairs = this;
    }
    void unlinkFrom(RI_AABBNode* leaf) noexcept {
        RI_AABBPair* before = prevBy(leaf);
        RI_AABBPair* after = nextBy(leaf);
        if (before)
            before->nextBy(leaf) = after;
        else
            shapeBy(leaf)->pairs = after;
        if (after) after->prevBy(leaf) = before;
        prevBy(leaf) = nullptr;
        nextBy(leaf) = nullptr;
    }

    static inline RI_AABBPair* ri_pool = nullptr;

    void alloc() noexcept {}
    void free() noexcept {
        n1 = nullptr;
        n2 = nullptr;
        s1 = nullptr;
        s2 = nullptr;
        sleeping = false;
        gone = false;
        lead = 0;
        soleAt = 0;
        prev1 = next1 = prev2 = next2 = nullptr;
    }

    // The free list's top pair (its `next` cleared), or a new one.
    static RI_AABBPair* take();
    // `free`, then onto the free list, with the count the taker held.
    static void giveBack(RI_AABBPair* pair) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::space
