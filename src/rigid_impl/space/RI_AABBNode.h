#pragma once
// One node of a bounding-box tree (RI_AABBTree): a leaf standing for one shape
// of a broadphase, or an internal node whose box is the union of its two
// children's boxes. One record serves both, so that a leaf can become an
// internal node's child and nodes of both kinds share one free list.
//
// Besides the tree links a leaf carries the tree broadphase's bookkeeping:
// which tree it is in (`dyn`), its places on the broadphase's sync and move
// lists (`snext`, `mnext` with `synced`, `moved`) and whether it has entered a
// tree yet (`first_sync`), and the marks of the pair search. The ray casts use
// `rayt` as scratch. `next` links the free list and, inside one operation at
// a time, the explicit stacks of the tree walks.
//
// Ownership: every link is a raw pointer, and a node has one owner at a time
// holding its one reference count: the free list `ri_pool`, the tree for an
// internal node, or, for a leaf, the broadphase that took it (reached through
// its shape's `node`). The node owns its box, which comes from and goes back
// to RI_AABB's free list. `shape` is a back pointer, cleared where the leaf
// leaves its shape (the tree's `clear`) and when the node goes back to the
// free list, as `body` is then too.

#include <cstdint>

#include "../geom/RI_AABB.h"
#include "../util/RI_Lanes.h"
#include "../util/RI_RecordBlocks.h"
#include "core/Object.h"

#if RI_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace rigid_impl::phys {
class RI_Body;
}  // namespace rigid_impl::phys

namespace rigid_impl::shape {
class RI_Shape;
}  // namespace rigid_impl::shape

namespace rigid_impl::space {

class RI_AABBPair;

// Nodes lie together in record blocks (RI_RecordBlocks), so that a tree's
// nodes share few pages and a walk through them few address translations.
//
// Aligned to a cache line, so that what a walk reads of a node (`box`, the
// child links, the perimeter, the search mark and the height) fills one line.
// The line of the object's header holds what the pair search reads of a
// leaf it meets (its shape, body and partner marks) and the parent link;
// the box record and the broadphase's lists come after.
class alignas(64) RI_AABBNode final : public core::Object {
    RI_BLOCK_RECORD(RI_AABBNode)
public:
    // Every link null, every flag false, height -1, no box yet.
    RI_AABBNode() = default;

    // The node's bounds while it is in a tree, beside its links, so that a
    // walk reads one line per node: a leaf's are copied from `aabb` when
    // it goes in; an internal node's are the union the tree refits, and
    // reach its `aabb` only when a reader asks (`syncedAABB`).
    //
    // The minimums are kept negated, two coordinates to a register: a union
    // is then a maximum of each lane, an extent a sum of lanes and an
    // overlap test two comparisons of lanes. Negating is exact, turns every
    // comparison round and leaves a NaN unordered, and a - b is a + (-b)
    // to the bit, so every union, perimeter and test is the one the plain
    // bounds give.
    using Lanes = util::RI_Lanes;
    struct Bounds {
        // (-minx, -miny) and (maxx, maxy).
        Lanes negMin = {0, 0};
        Lanes max = {0, 0};

        double minx() const noexcept { return -negMin[0]; }
        double miny() const noexcept { return -negMin[1]; }
        double maxx() const noexcept { return max[0]; }
        double maxy() const noexcept { return max[1]; }
        // The widths, (maxx - minx, maxy - miny).
        Lanes extent() const noexcept { return max + negMin; }
        // As RI_AABB::perimeter.
        double perimeter() const noexcept {
            const Lanes e = extent();
            return (e[1] + e[0]) * 2;
        }
        // As RI_AABB::setCombine(a, b): each lane takes a's value when it
        // is the greater, else b's (so b's on a tie or a NaN).
        static Lanes greater(Lanes a, Lanes b) noexcept { return util::greaterOf(a, b); }
        static Bounds combine(const Bounds& a, const Bounds& b) noexcept {
            return Bounds{greater(a.negMin, b.negMin), greater(a.max, b.max)};
        }
        // As RI_AABB::contains(x).
        bool contains(const geom::RI_AABB& x) const noexcept {
            return x.minx >= minx() && x.miny >= miny() && maxx() >= x.maxx && maxy() >= x.maxy;
        }
    };
    // A box ready to be tested against many nodes' boxes: as
    // RI_AABB::intersect, touching boxes meet and a NaN never does.
    struct Probe {
        // (minx, miny) and (-maxx, -maxy) of the box.
        Lanes min;
        Lanes negMax;
        explicit Probe(const Bounds& b) noexcept : min(-b.negMin), negMax(-b.max) {}
        // b.max >= min, and -b.min >= -max, in both lanes.
        bool meets(const Bounds& b) const noexcept {
#if RI_SIMD_SSE2
            return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(b.max, min), _mm_cmpge_pd(b.negMin, negMax))) == 3;
#else
            // All four tests, without a branch between them.
            return (int{b.max[0] >= min[0]} + int{b.max[1] >= min[1]} + int{b.negMin[0] >= negMax[0]} +
                    int{b.negMin[1] >= negMax[1]}) == 4;
#endif
        }
    };

    RI_AABBNode* parent = nullptr;
    shape::RI_Shape* shape = nullptr;
    // The shape's body, as it was when the leaf last went into a tree (a
    // shape changes body only by leaving the broadphase). Raw.
    phys::RI_Body* body = nullptr;
    // See `searched`.
    uint64_t partnerMark = 0;
    RI_AABBPair* partnerPair = nullptr;
    // The pair as a search marks it on its other leaf: its link with the
    // lowest bit set when the pair sleeps (a pair is aligned to a line), so
    // that a search that meets the leaf reads the pair only to wake it.
    static RI_AABBPair* tagPartner(RI_AABBPair* pair, bool asleep) noexcept {
        return reinterpret_cast<RI_AABBPair*>(reinterpret_cast<uintptr_t>(pair) | uintptr_t{asleep});
    }
    // The marked pair, asleep or awake.
    RI_AABBPair* markedPartner() const noexcept {
        return reinterpret_cast<RI_AABBPair*>(reinterpret_cast<uintptr_t>(partnerPair) & ~uintptr_t{1});
    }
    // The marked pair when it sleeps, else null.
    RI_AABBPair* sleepingPartner() const noexcept {
        return (reinterpret_cast<uintptr_t>(partnerPair) & 1) != 0 ? markedPartner() : nullptr;
    }

    // The line a walk reads.
    alignas(64) Bounds box;
    RI_AABBNode* child1 = nullptr;
    RI_AABBNode* child2 = nullptr;
    // An internal node's `box` perimeter (as Bounds::perimeter computes
    // it), set with the box by `setCombine`: the insert descent weighs it
    // at every level it passes. A leaf's is 0 while it is in a tree, so
    // that the descent weighs both kinds of child alike.
    double perimeter = 0;
    // Scratch of the broadphase's pair search: the pass in which this leaf
    // last searched for partners (for an internal node, in which every leaf
    // below it had; in a pass that searches for all leaves at once, in
    // which some leaf below it searched), and, while another leaf searches,
    // the pair that leaf already has with this one (`partnerPair`, tagged
    // as `tagPartner` says, valid when `partnerMark` is that search's
    // mark). 48 bits count passes for thousands of years.
    uint64_t searched : 48 = 0;
    // -1 for a leaf (and a new or freed node); an internal node is one above
    // its taller child, so a node over two leaves has height 0.
    int64_t height : 16 = -1;

    core::Ref<geom::RI_AABB> aabb;
    double rayt = 0;
    RI_AABBNode* next = nullptr;
    RI_AABBNode* mnext = nullptr;
    RI_AABBNode* snext = nullptr;
    bool dyn = false;
    // The leaf's box has a NaN bound, which breaks the rule that a node's
    // box contains its subtree's (the broadphase counts such leaves).
    bool nanBox = false;
    bool moved = false;
    bool synced = false;
    bool first_sync = false;
    // See `mayPair`; on the line of the search's scratch below, which the
    // grid reads of every leaf.
    uint8_t partnerFlags = kOldPairs;
    // Scratch of the broadphase's pass that searches for every moved leaf
    // at once: the leaf's place in its tree's walk order (the static tree's
    // counted on from where the dynamic tree's cannot reach), and a searching
    // leaf's place in the pass's order of searches.
    uint32_t walkIndex = 0;
    // kNoSearchOrder but during that pass, so that a leaf's place tells
    // whether it searches without a read of its mark.
    static constexpr uint32_t kNoSearchOrder = ~uint32_t{0};
    uint32_t searchOrder = kNoSearchOrder;

    // What tells the pair search whether the leaf's shape may ever interact
    // with another's (`mayPair`), copied from the shape and its body where
    // the broadphase refreshes the leaf and where the shape's sensing
    // changes, so that a search turns away a pair that never interacts
    // from its leaves' lines alone. `partnerFlags` says whether the body is
    // dynamic (an impulse can move it: any partner may interact), whether
    // the shape senses, and whether the shape may hold a pair made while the
    // copy read otherwise (every partner is then met, so that the search
    // still wakes such a pair); `senseWords` are the shape's sensor group
    // and mask.
    static constexpr uint8_t kAnyPartner = 1;
    static constexpr uint8_t kSensing = 2;
    static constexpr uint8_t kOldPairs = 4;
    struct SenseWords {
        int32_t group = 0;
        int32_t mask = 0;
    };
    SenseWords senseWords;
    // The pair of two leaves whose flags and words these are may interact:
    // one body is dynamic, or one shape may hold an older pair, or the
    // shapes sense each other (one senses, and each one's group is in the
    // other's mask).
    static bool mayPair(uint32_t flagsA, SenseWords a, uint32_t flagsB, SenseWords b) noexcept {
        const uint32_t either = flagsA | flagsB;
        const bool anyPartner = (either & (kAnyPartner | kOldPairs)) != 0;
        const bool sense = ((either & kSensing) != 0) & ((a.group & b.mask) != 0) & ((b.group & a.mask) != 0);
        return anyPartner | sense;
    }
    static bool mayPair(const RI_AABBNode& a, const RI_AABBNode& b) noexcept {
        return mayPair(a.partnerFlags, a.senseWords, b.partnerFlags, b.senseWords);
    }

    // Top of the free list of nodes, shared by every tree; null when empty.
    static inline RI_AABBNode* ri_pool = nullptr;

    // Gives the node a box from the box free list (or a new one, bounds 0)
    // and lowers the broadphase flags. Links, height, `shape` and `dyn`
    // stay as they are.
    void alloc();
    // Height back to -1, the box back to its free list and every link null;
    // `shape`, `dyn`, `rayt` and the flags stay. The node itself is not
    // pooled (giveBack does that).
    void free();
    bool isLeaf() const noexcept { return child1 == nullptr; }
    // `yes` when `cond` holds, else `no`, chosen without a branch: the walks
    // choose between children in ways no branch predictor learns.
    template <class Node>
    static Node* pick(bool cond, Node* yes, Node* no) noexcept {
        const uintptr_t mask = uintptr_t{0} - static_cast<uintptr_t>(cond);
        return reinterpret_cast<Node*>((reinterpret_cast<uintptr_t>(yes) & mask) |
                                       (reinterpret_cast<uintptr_t>(no) & ~mask));
    }
    // Copies `aabb` into `box` (a leaf going into a tree).
    void copyBox() noexcept {
        const geom::RI_AABB& b = *aabb;
        box.negMin = Lanes{-b.minx, -b.miny};
        box.max = Lanes{b.maxx, b.maxy};
        perimeter = 0;
    }
    // Sets `box` to the union of two nodes' boxes, as RI_AABB::setCombine
    // does.
    void setCombine(const RI_AABBNode& a, const RI_AABBNode& b) noexcept {
        box = Bounds::combine(a.box, b.box);
        perimeter = box.perimeter();
    }
    // The box of a node in a tree as an RI_AABB: `aabb`, brought up to
    // `box` first (the spatial queries and ray casts read boxes this way).
    const geom::RI_AABB& syncedAABB() noexcept {
        geom::RI_AABB& own = *aabb;
        own.minx = box.minx();
        own.miny = box.miny();
        own.maxx = box.maxx();
        own.maxy = box.maxy();
        return own;
    }

    // The steps every maker of nodes repeats: the free list's top node (or a
    // new one), then `alloc`.
    static RI_AABBNode* take();
    // What `giveBack` then `take` would make of `node`, an internal node just
    // out of a tree, when the free lists hand it and its box straight back:
    // its height and links cleared; its flags, lists and box record are as
    // an internal node keeps them already.
    static RI_AABBNode* retake(RI_AABBNode* node) noexcept;
    // `free`, then onto the free list. The leaf's shape and body are
    // forgotten too: a pooled node must not point at records that may be
    // gone.
    static void giveBack(RI_AABBNode* node);

    // Empties the free list; its nodes are destroyed. Registered with
    // RI_Context.
    static void ri_clearPool() noexcept;
};

}  // namespace rigid_impl::space
