#pragma once
// The tree broadphase's record of a pair of shapes whose leaves' fat boxes
// overlap (a candidate pair), with the arbiter that the narrow phase last
// answered for it.
//
// A pair is listed by both shapes for its whole life, which is how a search
// finds the pairs a leaf already has: each shape's `pairs` block
// (RI_ShapePairs) holds its pairs beside their other leaves, and the pair
// knows its place in each shape's block (`slot1` in s1's, `slot2` in s2's),
// so a pair leaves both blocks without a search. It is also on the
// broadphase's list of awake pairs (through `next`) while it is not
// `sleeping`. A pair of a shape that left stays on that list, `gone` and out
// of both blocks, until the next walk of the list takes it off and gives it
// back (then only `next` and `gone` are read: its leaves and shapes may be
// gone too).
//
// Ownership: the broadphase that made the pair holds one reference count for
// it from taking to giving back, whether the pair is awake or asleep; the
// shapes' blocks are raw and the broadphase takes a pair out of both before
// it gives the pair back. `n1`, `n2` and `arb` are raw: the leaves
// belong to the broadphase, which destroys the pair before it frees either
// leaf, and the arbiter's `pair` points back and both links are cut together
// wherever either side lets go (the pair pass, an arbiter's retirement, a body
// leaving its space).

#include <cstdint>

#include "../shape/RI_Shape.h"
#include "../util/RI_ElementTypes.h"
#include "../util/RI_RecordBlocks.h"
#include "RI_AABBNode.h"
#include "core/Object.h"

namespace rigid_impl::space {

// A shape's pairs in the tree broadphase, each beside its other leaf, in one
// block of its own (the header, then the entries): a search marks a leaf's
// partners by reading the block alone, and a pair leaves it in constant
// time, the last entry moving into its place (the order of the entries is
// no reader's concern). The block grows by doubling and stays with its
// shape, empty, when the shape leaves the broadphase; the shape gives it
// back. Given-back blocks wait on a free list of their size for the next
// shape to need one, so a world that makes and drops shapes or pairs in a
// steady rhythm allocates nothing; blocks are cut from chunks of many, kept
// for the process.
class alignas(16) RI_ShapePairs {
public:
    // A pair with its other leaf, which of the pair's shapes the block's is
    // (`second`: its `s2`) and whether the pair sleeps (`asleep`, as its
    // `sleeping` says), kept in the leaf link's two lowest bits (a leaf is
    // aligned to a line): a pair that moves within the block learns its new
    // place, and a search that finds the pair in the block learns whether
    // it must wake it, without a read of the pair.
    struct Entry {
        RI_AABBPair* pair;
        uintptr_t otherAndSide;

        static constexpr uintptr_t kSecond = 1;
        static constexpr uintptr_t kAsleep = 2;
        static Entry of(RI_AABBPair* pair, RI_AABBNode* other, bool second) noexcept {
            return {pair, reinterpret_cast<uintptr_t>(other) | (second ? kSecond : 0)};
        }
        RI_AABBNode* other() const noexcept {
            return reinterpret_cast<RI_AABBNode*>(otherAndSide & ~(kSecond | kAsleep));
        }
        bool second() const noexcept { return (otherAndSide & kSecond) != 0; }
        bool asleep() const noexcept { return (otherAndSide & kAsleep) != 0; }
        void setAsleep(bool asleep) noexcept { otherAndSide = (otherAndSide & ~kAsleep) | (asleep ? kAsleep : 0); }
    };
    uint32_t count = 0;
    uint32_t room = 0;
    // The next given-back block of this size, while this one is given back.
    RI_ShapePairs* nextFree = nullptr;

    Entry* entries() noexcept { return reinterpret_cast<Entry*>(this + 1); }
    const Entry* entries() const noexcept { return reinterpret_cast<const Entry*>(this + 1); }
    // Puts `pair` with its other leaf at the end of `block` (made or grown
    // first when full) and answers its place; `second` when the block's
    // shape is the pair's `s2`.
    static uint32_t add(RI_ShapePairs*& block, RI_AABBPair* pair, RI_AABBNode* other, bool second) {
        if (!block || block->count == block->room) grow(block);
        const uint32_t at = block->count++;
        block->entries()[at] = Entry::of(pair, other, second);
        return at;
    }
    // Cuts blocks ahead for a world of `shapes` shapes, so that its steps
    // seldom meet an empty free list: a first block for each, and fewer of
    // each larger size.
    static void reserve(int64_t shapes);
    // Gives a block back to the free list of its size (null allowed).
    static void release(RI_ShapePairs* block) noexcept;

private:
    static void grow(RI_ShapePairs*& block);
};

// Aligned to a cache line: what the pair pass reads of every pair (the
// leaves, the shapes, the next awake pair and the flags) fills the line after
// the object's header; the arbiter and the places in the shapes' blocks
// share the header's. A pair keeps no copy of its shapes' ids: only the narrow
// phase asks for them, from the shapes, so making a pair reads no line of a
// shape but the one that points at its block. Pairs lie together in record
// blocks (RI_RecordBlocks), as tree nodes do.
class alignas(64) RI_AABBPair : public core::Object {
    RI_BLOCK_RECORD(RI_AABBPair)
public:
    dynamics::RI_Arbiter* arb = nullptr;
    // The world's `looseMark` when the narrow phase last answered that the
    // shapes hold no arbiter but `arb` (0: not known). While it is the
    // world's mark, a pair without an arbiter needs no search for one.
    uint64_t soleAt = 0;
    // The pair's places in the blocks of s1 and of s2.
    uint32_t slot1 = 0;
    uint32_t slot2 = 0;

    // The leaf whose query found the pair, and the leaf it found (the start
    // of the record's second line).
    alignas(64) RI_AABBNode* n1 = nullptr;
    RI_AABBNode* n2 = nullptr;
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
    // Whether the bodies' joints keep the shapes apart, as the narrow phase
    // found while `RI_Body::jointsEdited` was `jointsAt` (0: not known).
    bool jointsApart = false;
    uint64_t jointsAt = 0;

    // Puts the pair into both shapes' blocks.
    void link() {
        slot1 = RI_ShapePairs::add(s1->pairs, this, n2, false);
        slot2 = RI_ShapePairs::add(s2->pairs, this, n1, true);
    }
    // Puts the pair to sleep or wakes it, in its own flag and in both
    // shapes' blocks.
    void setSleeping(bool asleep) noexcept {
        sleeping = asleep;
        s1->pairs->entries()[slot1].setAsleep(asleep);
        s2->pairs->entries()[slot2].setAsleep(asleep);
    }
    // Takes the pair out of both shapes' blocks.
    void unlink() noexcept {
        leave(s1, slot1);
        leave(s2, slot2);
    }
    // Takes the pair out of `s`'s block only, at its place `slot` there:
    // the last entry moves into that place and its pair learns so.
    static void leave(shape::RI_Shape* s, uint32_t slot) noexcept {
        RI_ShapePairs& block = *s->pairs;
        const uint32_t last = --block.count;
        if (slot == last) return;
        RI_ShapePairs::Entry* entries = block.entries();
        const RI_ShapePairs::Entry moved = entries[last];
        entries[slot] = moved;
        (moved.second() ? moved.pair->slot2 : moved.pair->slot1) = slot;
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
        jointsAt = 0;
    }

    // The free list's top pair (its `next` cleared), or a new one.
    static RI_AABBPair* take();
    // `free`, then onto the free list, with the count the taker held.
    static void giveBack(RI_AABBPair* pair) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::space
