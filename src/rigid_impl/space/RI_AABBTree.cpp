#include "rigid_impl/space/RI_AABBTree.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace rigid_impl::space {

core::Ref<geom::RI_AABB> RI_AABBTree::tmpaabb = geom::RI_AABB::get(0, 0, 0, 0);

RI_AABBTree::~RI_AABBTree() {
    if (!root || root->isLeaf()) return;
    // The internal nodes are the tree's own; leaves belong to whoever took
    // them. Walked through `next`, which no leaf lends here.
    RI_AABBNode* stack = root;
    root->next = nullptr;
    while (stack) {
        RI_AABBNode* node = stack;
        stack = node->next;
        node->next = nullptr;
        for (RI_AABBNode* child : {node->child1, node->child2}) {
            if (!child->isLeaf()) {
                child->next = stack;
                stack = child;
            }
        }
        node->release();
    }
}

void RI_AABBTree::clear() {
    if (!root) return;
    ++changes;
    RI_AABBNode* stack = root;
    root->next = nullptr;
    while (stack) {
        RI_AABBNode* node = stack;
        stack = node->next;
        node->next = nullptr;
        if (node->isLeaf()) {
            if (node->shape) {
                assert(ri_leaveSpace && "the shape model installs RI_AABBTree::ri_leaveSpace");
                ri_leaveSpace(node->shape);
            }
            node->shape = nullptr;
        } else {
            // child2 is pushed last, so its subtree is visited first.
            node->child1->next = stack;
            stack = node->child1;
            node->child2->next = stack;
            stack = node->child2;
        }
        RI_AABBNode::giveBack(node);
    }
    root = nullptr;
    nanLeaves = 0;
    leafCount = 0;
}

void RI_AABBTree::replaceChild(RI_AABBNode* parent, RI_AABBNode* old, RI_AABBNode* replacement) noexcept {
    if (!parent) {
        root = replacement;
        return;
    }
    // Which link holds the old child is even odds after an insert: both
    // links are written, each chosen without a branch, so that the walk's
    // reads of them need not wait for a choice of address.
    RI_AABBNode* const child1 = parent->child1;
    RI_AABBNode* const child2 = parent->child2;
    const bool first = child1 == old;
    parent->child1 = RI_AABBNode::pick(first, replacement, child1);
    parent->child2 = RI_AABBNode::pick(first, child2, replacement);
}

namespace {

using Bounds = RI_AABBNode::Bounds;
using Lanes = RI_AABBNode::Lanes;

// Whether two boxes hold the same bits (a NaN equals itself, and -0 is not
// 0).
inline bool sameBits(const Bounds& a, const Bounds& b) noexcept { return std::memcmp(&a, &b, sizeof(Bounds)) == 0; }

// The perimeter of the union of two boxes, as setCombine then perimeter
// would compute it, without a scratch box.
inline double unionPerimeter(const Bounds& a, const Bounds& b) noexcept { return Bounds::combine(a, b).perimeter(); }

// The perimeters of `leaf`'s unions with `a` and with `b`, in that order:
// the two extents' x lanes and y lanes are gathered, then summed as
// Bounds::perimeter sums them.
inline Lanes unionPerimeters(const Bounds& leaf, const Bounds& a, const Bounds& b) noexcept {
    const Lanes ea = Bounds::combine(leaf, a).extent();
    const Lanes eb = Bounds::combine(leaf, b).extent();
    const Lanes xs = {ea[0], eb[0]};
    const Lanes ys = {ea[1], eb[1]};
    return (ys + xs) * 2;
}

// What one level of an insert's descent weighs at `at`, an internal node:
// the costs of stopping there and of entering each child, and the unions of
// the leaf with each child.
struct Level {
    RI_AABBNode* child1;
    RI_AABBNode* child2;
    Lanes unions;
    double cost, cost1, cost2;
};

// The level at `at` for the leaf's box, given the perimeter of their union.
inline Level weighLevel(const RI_AABBNode* at, const Bounds& leafBox, double combinedArea) noexcept {
    RI_AABBNode* child1 = at->child1;
    RI_AABBNode* child2 = at->child2;
    const double area = at->perimeter;
    // Stopping here makes a new parent over `at`; every box above it
    // grows by what the leaf adds to `at`'s box.
    const double cost = 2 * combinedArea;
    const double inheritance = 2 * (combinedArea - area);
    // A child's cost is its union's perimeter, less its own perimeter
    // when it is internal (a leaf's is 0, and x - 0 is x), plus the
    // inheritance.
    const Lanes unions = unionPerimeters(leafBox, child1->box, child2->box);
    const Lanes costs = (unions - Lanes{child1->perimeter, child2->perimeter}) + inheritance;
    return Level{child1, child2, unions, cost, costs[0], costs[1]};
}

}  // namespace

namespace {

// The guess of a descent that has none: the entry below is the null that
// ends a guess.
RI_AABBNode* const noGuessEntries[2] = {nullptr, nullptr};
RI_AABBNode* const* const noGuess = noGuessEntries + 1;

}  // namespace

void RI_AABBTree::insertLeaf(RI_AABBNode* leaf) { insertLeafWith(leaf, nullptr, noGuess); }

void RI_AABBTree::moveLeaf(RI_AABBNode* leaf, RI_AABBTree& into) {
    if (&into != this) {
        into.insertLeafWith(leaf, detachLeaf(leaf), noGuess);
        return;
    }
    // A leaf that moves a little most often goes back under most of the
    // nodes it left. The walk up after its removal passes them, from its
    // sibling's new parent to the root, and the descent takes them, root
    // first, then the sibling, as its guess: the null that ends it, the
    // sibling, then the walk's nodes from the bottom up.
    RI_AABBNode* path[kGuessLength + 2];
    path[0] = nullptr;
    size_t walked = 0;
    RI_AABBNode* const spare = detach<true>(leaf, path + 1, walked);
    insertLeafWith(leaf, spare, walked && walked <= kGuessLength ? path + 1 + walked : noGuess);
}

void RI_AABBTree::insertLeafWith(RI_AABBNode* leaf, RI_AABBNode* spare, RI_AABBNode* const* guess) {
    ++changes;
    ++leafCount;
    leaf->copyBox();
    if (hasNaN(leaf->box)) ++nanLeaves;
    if (!root) {
        root = leaf;
        leaf->parent = nullptr;
        if (spare) RI_AABBNode::giveBack(spare);
        return;
    }
    const Bounds& leafBox = leaf->box;
    RI_AABBNode* node = root;
    // The node the descent entered `node` from: its parent, known without
    // a read of `node`'s first line, where the link lies.
    RI_AABBNode* above = nullptr;
    RI_AABBNode* lastChild2 = nullptr;
    // The union with the child the descent enters is the union with the
    // next node, computed with the boxes the other way round: a minimum or
    // maximum of two equal numbers may then take the other zero's sign,
    // which no comparison of costs tells apart, but a NaN bound would make
    // the two differ. So the union is carried down only when neither the
    // leaf's box nor that union holds a NaN.
    const bool leafOrdered = !std::isnan(leafBox.minx()) && !std::isnan(leafBox.miny()) &&
                             !std::isnan(leafBox.maxx()) && !std::isnan(leafBox.maxy());
    double carried = 0;
    bool carriedValid = false;
    auto weigh = [&](const RI_AABBNode* at) {
        lastChild2 = at->child2;
        return weighLevel(at, leafBox, carriedValid ? carried : unionPerimeter(at->box, leafBox));
    };
    // Goes down into the child the level chose. Equal costs, and any NaN,
    // go into child2. Chosen with a branch: the lines of both children's
    // children are on their way, so the next level can start on a guess
    // while this one is weighed.
    auto enterChosen = [&](const Level& l) {
        above = node;
        if (l.cost1 < l.cost2) {
            node = l.child1;
            carried = l.unions[0];
        } else {
            node = l.child2;
            carried = l.unions[1];
        }
        carriedValid = leafOrdered && !std::isnan(carried);
    };
    // While the guess holds, the next level is taken from it, so that its
    // loads and costs need not wait for this level's choice, which only
    // confirms the guess.
    bool stopped = false;
    while (guess[-1] && !node->isLeaf()) {
        RI_AABBNode* hint = guess[-1];
        const Level l = weigh(node);
        if (l.cost < l.cost1 && l.cost < l.cost2) {
            stopped = true;
            break;
        }
        // The guess's side is known before the costs are: the choice need
        // only be compared with it.
        const bool hintFirst = hint == l.child1;
        if ((l.cost1 < l.cost2) != hintFirst || (!hintFirst && hint != l.child2)) {
            // The plain descent goes on from the child chosen.
            enterChosen(l);
            break;
        }
        --guess;
        above = node;
        node = hint;
        carried = hintFirst ? l.unions[0] : l.unions[1];
        carriedValid = leafOrdered && !std::isnan(carried);
    }
    while (!stopped && !node->isLeaf()) {
        const Level l = weigh(node);
        if (l.cost < l.cost1 && l.cost < l.cost2) break;
        enterChosen(l);
    }
    keepLastUnion(leafBox, lastChild2);
    attachBeside(leaf, node, above, spare);
}

void RI_AABBTree::keepLastUnion(const Bounds& leafBox, const RI_AABBNode* lastChild2) {
    if (!lastChild2) return;
    const Bounds last = Bounds::combine(leafBox, lastChild2->box);
    geom::RI_AABB& tmp = *tmpaabb;
    tmp.minx = last.minx();
    tmp.miny = last.miny();
    tmp.maxx = last.maxx();
    tmp.maxy = last.maxy();
}

void RI_AABBTree::attachBeside(RI_AABBNode* leaf, RI_AABBNode* sibling, RI_AABBNode* oldParent, RI_AABBNode* spare) {
    assert(oldParent == sibling->parent);
    RI_AABBNode* newParent = spare ? RI_AABBNode::retake(spare) : RI_AABBNode::take();
    newParent->parent = oldParent;
    // Its box is set by the walk up, which starts here.
    newParent->height = sibling->height + 1;
    replaceChild(oldParent, sibling, newParent);
    newParent->child1 = sibling;
    newParent->child2 = leaf;
    sibling->parent = newParent;
    leaf->parent = newParent;

    refitUpFrom<false>(leaf->parent, nullptr, true);
}

void RI_AABBTree::removeLeaf(RI_AABBNode* leaf) {
    if (RI_AABBNode* parent = detachLeaf(leaf)) RI_AABBNode::giveBack(parent);
}

RI_AABBNode* RI_AABBTree::detachLeaf(RI_AABBNode* leaf) {
    size_t walked = 0;
    return detach<false>(leaf, nullptr, walked);
}

template <bool Record>
RI_AABBNode* RI_AABBTree::detach(RI_AABBNode* leaf, RI_AABBNode** trail, size_t& walked) {
    ++changes;
    --leafCount;
    // A leaf with a NaN is counted out after the walk, which then refits
    // every node above it.
    const bool leafNaN = hasNaN(leaf->box);
    if (leaf == root) {
        root = nullptr;
        nanLeaves -= leafNaN;
        return nullptr;
    }
    RI_AABBNode* parent = leaf->parent;
    RI_AABBNode* grandparent = parent->parent;
    RI_AABBNode* sibling = parent->child1 == leaf ? parent->child2 : parent->child1;
    if (grandparent) {
        // As in replaceChild.
        RI_AABBNode* const child1 = grandparent->child1;
        RI_AABBNode* const child2 = grandparent->child2;
        const bool first = child1 == parent;
        grandparent->child1 = RI_AABBNode::pick(first, sibling, child1);
        grandparent->child2 = RI_AABBNode::pick(first, child2, sibling);
        sibling->parent = grandparent;
        // The walk takes no node: the parent may go to the free list after.
        if constexpr (Record) {
            trail[0] = sibling;
            walked = refitUpFrom<true>(grandparent, trail + 1, false);
        } else {
            refitUpFrom<false>(grandparent, nullptr, false);
        }
    } else {
        root = sibling;
        sibling->parent = nullptr;
    }
    nanLeaves -= leafNaN;
    return parent;
}

template <bool Record>
size_t RI_AABBTree::refitUpFrom(RI_AABBNode* node, RI_AABBNode** trail, bool fresh) {
    size_t count = 0;
    // The node recorded last (with `Record`, the one `trail` starts after).
    RI_AABBNode* below = Record ? trail[-1] : nullptr;
    // Once a refit leaves a node's height and box as they were, every node
    // above keeps its own: its children are the ones it was refitted from.
    // The walk then only climbs and rotates where a node is tilted, and
    // refits again above a rotation. Exact while no leaf's box holds a NaN:
    // a union with a NaN depends on the order of its two boxes, which a
    // rotation does not keep. A fresh node (an insert's new parent, or one
    // that just rose in a rotation, which set its box) was never refitted
    // from what its parent was, so it tells nothing.
    bool settled = false;
    const bool maySettle = nanLeaves == 0;
    while (node) {
        RI_AABBNode* const before = node;
        // Most nodes a walk passes are level: only a tilted one goes out to
        // balance's rotation.
        const int64_t tilt = node->child2->height - node->child1->height;
        if (node->height >= 2 && (tilt >= 2 || tilt <= -2)) {
            node = balance(node);
            settled = false;
            fresh = fresh || node != before;
        }
        if (!settled) {
            const RI_AABBNode* child1 = node->child1;
            const RI_AABBNode* child2 = node->child2;
            const int64_t height = 1 + std::max<int64_t>(child1->height, child2->height);
            const Bounds box = Bounds::combine(child1->box, child2->box);
            settled = maySettle && !fresh && height == node->height && sameBits(box, node->box);
            node->height = height;
            node->box = box;
            node->perimeter = box.perimeter();
        }
        fresh = false;
        // Recorded after the refit, whose reads the compiler would
        // otherwise repeat after the trail's writes.
        if constexpr (Record) {
            // A rotation puts the node it rotated at under the one that
            // rose, where it may stay above the nodes recorded so far.
            if (node != before && below->parent == before) trail[count++ % kGuessLength] = before;
            trail[count % kGuessLength] = node;
            below = node;
        }
        ++count;
        node = node->parent;
    }
    return count;
}

void RI_AABBTree::RebuildScratch::reserve(size_t count) {
    if (leaves.capacity() >= count) return;
    for (std::vector<RI_AABBNode*>* v : {&leaves, &spares, &ordered}) v->reserve(2 * count);
    keys.reserve(2 * count);
    sortedKeys.reserve(2 * count);
}

void RI_AABBTree::rebuild(RebuildScratch& scratch) {
    if (!root || root->isLeaf()) {
        if (root) root->copyBox();
        return;
    }
    ++changes;
    std::vector<RI_AABBNode*>& leaves = scratch.leaves;
    std::vector<RI_AABBNode*>& spares = scratch.spares;
    leaves.clear();
    spares.clear();
    // The internal nodes, each listed before its children.
    spares.push_back(root);
    for (size_t i = 0; i < spares.size(); ++i) {
        for (RI_AABBNode* child : {spares[i]->child1, spares[i]->child2}) {
            if (child->isLeaf())
                leaves.push_back(child);
            else
                spares.push_back(child);
        }
    }
    nanLeaves = 0;
    for (RI_AABBNode* leaf : leaves) {
        leaf->copyBox();
        nanLeaves += hasNaN(leaf->box);
    }
    sortAlongCurve(scratch);
    root = buildSorted(scratch.ordered.data(), scratch.ordered.size(), spares);
    root->parent = nullptr;
    assert(spares.empty() && "a tree of n leaves has n - 1 internal nodes");
}

namespace {

// The bits of a 16-bit number spread to the even places of 32.
uint32_t spreadBits(uint32_t v) noexcept {
    v = (v | (v << 8)) & 0x00ff00ffu;
    v = (v | (v << 4)) & 0x0f0f0f0fu;
    v = (v | (v << 2)) & 0x33333333u;
    v = (v | (v << 1)) & 0x55555555u;
    return v;
}

// A centre coordinate as one of 65,536 steps from `low` (a NaN, or a
// coordinate out of range, at the nearer end; a NaN at 0).
uint32_t curveStep(double c, double low, double scale) noexcept {
    const double q = (c - low) * scale;
    if (!(q >= 0)) return 0;
    if (!(q <= 65535)) return 65535;
    return static_cast<uint32_t>(q);
}

}  // namespace

void RI_AABBTree::sortAlongCurve(RebuildScratch& scratch) {
    const std::vector<RI_AABBNode*>& leaves = scratch.leaves;
    const size_t count = leaves.size();
    // The range of the centres (NaNs left out).
    double lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    for (const RI_AABBNode* leaf : leaves) {
        const Lanes centre = (leaf->box.max - leaf->box.negMin) * 0.5;
        lowX = std::min(lowX, centre[0]);
        lowY = std::min(lowY, centre[1]);
        highX = std::max(highX, centre[0]);
        highY = std::max(highY, centre[1]);
    }
    // A range of no width, or not finite, puts every centre at one step.
    auto scaleOf = [](double low, double high) {
        const double scale = 65535 / (high - low);
        return std::isfinite(scale) && std::isfinite(low) ? scale : 0.0;
    };
    const double scaleX = scaleOf(lowX, highX);
    const double scaleY = scaleOf(lowY, highY);
    std::vector<uint64_t>& keys = scratch.keys;
    std::vector<uint64_t>& sorted = scratch.sortedKeys;
    keys.resize(count);
    sorted.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Lanes centre = (leaves[i]->box.max - leaves[i]->box.negMin) * 0.5;
        const uint32_t code =
            spreadBits(curveStep(centre[0], lowX, scaleX)) | (spreadBits(curveStep(centre[1], lowY, scaleY)) << 1);
        keys[i] = (uint64_t{code} << 32) | i;
    }
    // A stable sort of the codes, eight bits at a time from the lowest: the
    // leaves of one code stay in the order they were found.
    for (int shift = 32; shift < 64; shift += 8) {
        size_t start[257] = {};
        for (uint64_t k : keys) ++start[((k >> shift) & 0xff) + 1];
        for (size_t d = 1; d < 257; ++d) start[d] += start[d - 1];
        for (uint64_t k : keys) sorted[start[(k >> shift) & 0xff]++] = k;
        keys.swap(sorted);
    }
    std::vector<RI_AABBNode*>& ordered = scratch.ordered;
    ordered.resize(count);
    for (size_t i = 0; i < count; ++i) ordered[i] = leaves[keys[i] & 0xffffffffu];
}

RI_AABBNode* RI_AABBTree::buildSorted(RI_AABBNode* const* leaves, size_t count, std::vector<RI_AABBNode*>& spares) {
    if (count == 1) return leaves[0];
    RI_AABBNode* node = spares.back();
    spares.pop_back();
    const size_t half = count / 2;
    RI_AABBNode* child1 = buildSorted(leaves, half, spares);
    RI_AABBNode* child2 = buildSorted(leaves + half, count - half, spares);
    node->child1 = child1;
    node->child2 = child2;
    child1->parent = node;
    child2->parent = node;
    node->height = 1 + std::max<int64_t>(child1->height, child2->height);
    node->setCombine(*child1, *child2);
    return node;
}

RI_AABBNode* RI_AABBTree::balance(RI_AABBNode* a) {
    // The height tested is the one stored before the walk refits `a`.
    if (a->isLeaf() || a->height < 2) return a;
    RI_AABBNode* b = a->child1;
    RI_AABBNode* c = a->child2;
    const int32_t d = c->height - b->height;
    if (d >= 2) return promote(a, c, b, true);
    if (d <= -2) return promote(a, b, c, false);
    return a;
}

RI_AABBNode* RI_AABBTree::promote(RI_AABBNode* a, RI_AABBNode* rising, RI_AABBNode* staying, bool risingWasChild2) {
    ++changes;
    RI_AABBNode* f = rising->child1;
    RI_AABBNode* g = rising->child2;
    rising->child1 = a;
    rising->parent = a->parent;
    a->parent = rising;
    replaceChild(rising->parent, a, rising);
    // The rising node keeps its taller child (its own child2 on a tie) and
    // hands the other down to `a`, into the slot it left.
    RI_AABBNode* const tall = f->height > g->height ? f : g;
    RI_AABBNode* const low = tall == f ? g : f;
    rising->child2 = tall;
    if (risingWasChild2)
        a->child2 = low;
    else
        a->child1 = low;
    low->parent = a;
    a->setCombine(*staying, *low);
    rising->setCombine(*a, *tall);
    a->height = 1 + std::max(staying->height, low->height);
    rising->height = 1 + std::max(a->height, tall->height);
    return rising;
}

}  // namespace rigid_impl::space
