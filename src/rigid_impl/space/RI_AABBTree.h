#pragma once
// A self-balancing tree of axis-aligned boxes: every leaf stands for one shape
// of a broadphase and holds the box the broadphase keeps for it; every
// internal node has exactly two children and holds the union of their boxes.
// The tree broadphase owns two (static or sleeping shapes, moving shapes),
// decides when a leaf goes in, comes out or changes tree, and walks the same
// nodes for its queries and ray casts.
//
// A leaf goes in where the surface-area rule (perimeters, in 2-D) finds it
// cheapest: the new parent's perimeter plus what the enlarged boxes above it
// inherit. The walk up after every insert and remove rotates in the manner
// of an AVL tree, so that no node's children differ in height by two or
// more for long, and refits heights and boxes up to the first node it leaves
// as it was (above that node it only rotates, and refits above a rotation). The broadphase repeats the
// bodies of insertLeaf, removeLeaf and balance inline in its own loops; those
// copies must stay step for step the same.
//
// Ownership: the tree owns its internal nodes, which it takes from and gives
// back to RI_AABBNode's free list; it never takes nor frees a leaf, except
// in `clear`, which ends every leaf's shape's membership and pools the leaf.
// A tree dropped without `clear` destroys its internal nodes and leaves its
// leaves to their owners.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../geom/RI_AABB.h"
#include "RI_AABBNode.h"
#include "core/Object.h"

namespace rigid_impl::shape {
class RI_Shape;
}  // namespace rigid_impl::shape

namespace rigid_impl::space {

class RI_AABBTree final : public core::Object {
public:
    RI_AABBTree() = default;
    ~RI_AABBTree() override;
    RI_AABBTree(const RI_AABBTree&) = delete;
    RI_AABBTree& operator=(const RI_AABBTree&) = delete;

    // Null while the tree is empty.
    RI_AABBNode* root = nullptr;
    // Grows with every insert and removal, so that a reader of the tree's
    // shape knows whether it changed since it last looked.
    uint64_t changes = 0;
    // The leaves in the tree.
    size_t leafCount = 0;

    // Scratch box of the insert descent, shared by every tree; it holds the
    // last union computed and nothing reads it afterwards.
    static core::Ref<geom::RI_AABB> tmpaabb;

    // Ends the space membership of a shape whose leaf `clear` drops: clears
    // the shape's `node` and runs its `removedFromSpace`. The tree compiles
    // apart from the shape model; the tree broadphase's source installs this
    // at start-up (RI_AT_STARTUP). The leaf's own `shape` the tree clears
    // itself.
    static inline void (*ri_leaveSpace)(shape::RI_Shape*) = nullptr;

    // Every node goes to the free list, depth first (a node's second child's
    // subtree before its first's), and every leaf's shape leaves the space.
    void clear();

    // Adds `leaf`: a node with no children and height -1, whose box is set
    // and which is in no tree.
    void insertLeaf(RI_AABBNode* leaf);
    void inlined_insertLeaf(RI_AABBNode* leaf) { insertLeaf(leaf); }

    // Takes out `leaf`, a leaf of this tree. The leaf keeps its box, shape,
    // flags and its now stale `parent`: the broadphase inserts it again or
    // frees it.
    void removeLeaf(RI_AABBNode* leaf);
    void inlined_removeLeaf(RI_AABBNode* leaf) { removeLeaf(leaf); }

    // removeLeaf, then insertLeaf into `into` (this tree or another): the
    // internal node the removal frees stands in for the one the insert
    // takes, which the free list would have handed back, box and all.
    // Within one tree the insert's descent takes the path of the removal's
    // walk up as its guess (see insertLeafWith).
    void moveLeaf(RI_AABBNode* leaf, RI_AABBTree& into);

    // The scratch of `rebuild`, which its owner sizes ahead (`reserve`) so
    // that a rebuild allocates nothing.
    struct RebuildScratch {
        std::vector<RI_AABBNode*> leaves;
        std::vector<RI_AABBNode*> spares;
        std::vector<RI_AABBNode*> ordered;
        std::vector<uint64_t> keys;
        std::vector<uint64_t> sortedKeys;
        void reserve(size_t leafCount);
    };

    // Builds the tree anew over the leaves it holds, each leaf's box copied
    // in again from its `aabb` (which the owner may have changed while the
    // leaf stayed in): the leaves ordered along a Z-order curve through
    // their boxes' centres, that order halved over and over into a tree
    // whose every node's children differ in height by at most one, on the
    // internal nodes it had. A few passes over the leaves, where moving
    // most of them one at a time costs a descent and two walks up each.
    // The walk order of the leaves, and so everything that follows it,
    // is that of the new shape.
    void rebuild(RebuildScratch& scratch);

    // Rotates at internal node `a` when its children's heights differ by two
    // or more and its stored height is at least 2; answers the node that now
    // stands where `a` stood (`a` itself when nothing changed).
    RI_AABBNode* balance(RI_AABBNode* a);

private:
    // The longest walk whose nodes a move keeps as its guess of the
    // insert's descent (a power of two).
    static constexpr size_t kGuessLength = 64;

    // The walk after an insert or remove, from `node` up to the root: each
    // node rebalanced, then its height and box refitted from its children
    // (up to the first node the refit leaves as it was; above it, only where
    // a rotation changed something). `fresh` when `node` is an insert's new
    // parent. Answers how many nodes it passed. With `Record`, the walk's
    // path goes to `trail`, from the node above trail[-1] up to the root
    // (beyond kGuessLength entries, they wrap), and the count answered is of
    // the entries.
    template <bool Record>
    size_t refitUpFrom(RI_AABBNode* node, RI_AABBNode** trail, bool fresh);
    // The leaves whose boxes hold a NaN bound.
    size_t nanLeaves = 0;
    static bool hasNaN(const RI_AABBNode::Bounds& b) noexcept {
        return std::isnan(b.minx()) || std::isnan(b.miny()) || std::isnan(b.maxx()) || std::isnan(b.maxy());
    }
    // removeLeaf without giving back the parent it frees (null when it
    // frees none).
    RI_AABBNode* detachLeaf(RI_AABBNode* leaf);
    // detachLeaf; with `Record`, the leaf's sibling goes to `trail` and the
    // walk's path after it, and `walked` counts the path's entries (it stays
    // as it was when there is no walk).
    template <bool Record>
    RI_AABBNode* detach(RI_AABBNode* leaf, RI_AABBNode** trail, size_t& walked);
    // insertLeaf, taking `spare` (an internal node just detached, or null)
    // instead of a node from the free list. `guess` points at the root's
    // entry of the path the descent will likely take, which runs down
    // towards lower addresses and ends in a null; the descent follows it
    // only where its own choice is the same, so any guess gives the same
    // tree.
    void insertLeafWith(RI_AABBNode* leaf, RI_AABBNode* spare, RI_AABBNode* const* guess);
    // insertLeafWith's last stages: the scratch box takes the leaf's union
    // with the descent's last child2 (when there was one); the leaf goes in
    // beside `sibling`, under a new parent (`spare`, or one from the free
    // list) put where `sibling` stood under `oldParent`, and the boxes above
    // are refitted.
    void keepLastUnion(const RI_AABBNode::Bounds& leafBox, const RI_AABBNode* lastChild2);
    void attachBeside(RI_AABBNode* leaf, RI_AABBNode* sibling, RI_AABBNode* oldParent, RI_AABBNode* spare);
    // rebuild's stages: the leaves' keys in Z order, and the subtree of
    // `count` sorted leaves (on nodes taken from `spares`, from its end).
    static void sortAlongCurve(RebuildScratch& scratch);
    static RI_AABBNode* buildSorted(RI_AABBNode* const* leaves, size_t count, std::vector<RI_AABBNode*>& spares);
    // The rotation of `balance`: `rising`, the taller child of `a`, takes
    // a's place and a as its child1; `staying` is a's other child.
    RI_AABBNode* promote(RI_AABBNode* a, RI_AABBNode* rising, RI_AABBNode* staying, bool risingWasChild2);
    // Puts `replacement` where `old` stood under `parent`, or at the root
    // when `parent` is null.
    void replaceChild(RI_AABBNode* parent, RI_AABBNode* old, RI_AABBNode* replacement) noexcept;
};

}  // namespace rigid_impl::space
