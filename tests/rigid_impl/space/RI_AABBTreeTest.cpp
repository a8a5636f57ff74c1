// The bounding-box tree: exact shapes of small trees where the insertion cost
// and the rotations decide, the node free list, `clear`, and the invariants
// after long seeded sequences of inserts, removals and moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBTree.h"
#include "support/FreshPhysics.h"

namespace ri_aabb_tree_test {

using rigid_impl::geom::RI_AABB;
using rigid_impl::shape::RI_Shape;
using rigid_impl::space::RI_AABBNode;
using rigid_impl::space::RI_AABBTree;

int32_t poolCount() {
    int32_t n = 0;
    for (RI_AABBNode* node = RI_AABBNode::ri_pool; node; node = node->next) ++n;
    return n;
}

struct Box {
    double minx, miny, maxx, maxy;
};

bool sameBox(const RI_AABB& a, const Box& b) {
    return a.minx == b.minx && a.miny == b.miny && a.maxx == b.maxx && a.maxy == b.maxy;
}

// What a check of the whole tree found.
struct TreeFacts {
    int32_t leaves = 0;
    int32_t internals = 0;
    int32_t maxImbalance = 0;
};

// The tree owns its internal nodes; the fixture owns the leaves it took
// until `clear` hands them to the free list.
class RI_AABBTreeTest : public testsupport::FreshPhysics {
protected:
    core::Ref<RI_AABBTree> tree = core::make<RI_AABBTree>();
    std::vector<RI_AABBNode*> owned;
    std::set<RI_AABBNode*> inTree;

    ~RI_AABBTreeTest() override { empty(); }

    // Every node back to the free list: the tree's through `clear`, the
    // leaves out of the tree by hand.
    void empty() {
        for (RI_AABBNode* leaf : owned)
            if (!inTree.count(leaf)) RI_AABBNode::giveBack(leaf);
        tree->clear();
        owned.clear();
        inTree.clear();
    }

    RI_AABBNode* leaf(Box b) {
        RI_AABBNode* node = RI_AABBNode::take();
        node->aabb->minx = b.minx;
        node->aabb->miny = b.miny;
        node->aabb->maxx = b.maxx;
        node->aabb->maxy = b.maxy;
        // As the tree's insert would: the hand-built trees below need it.
        node->copyBox();
        owned.push_back(node);
        return node;
    }
    RI_AABBNode* insert(Box b) {
        RI_AABBNode* node = leaf(b);
        tree->insertLeaf(node);
        inTree.insert(node);
        return node;
    }
    void remove(RI_AABBNode* node) {
        tree->removeLeaf(node);
        inTree.erase(node);
    }
    void reinsert(RI_AABBNode* node) {
        tree->insertLeaf(node);
        inTree.insert(node);
    }

    // Links, heights and boxes of every node; the leaves are exactly the
    // ones the test put in.
    TreeFacts check() {
        TreeFacts facts;
        std::set<RI_AABBNode*> seen;
        if (!tree->root) {
            EXPECT_TRUE(inTree.empty());
            return facts;
        }
        EXPECT_EQ(tree->root->parent, nullptr);
        std::vector<RI_AABBNode*> stack{tree->root};
        while (!stack.empty()) {
            RI_AABBNode* node = stack.back();
            stack.pop_back();
            EXPECT_TRUE(seen.insert(node).second) << "node reached twice";
            if (node->isLeaf()) {
                ++facts.leaves;
                EXPECT_EQ(node->child2, nullptr);
                EXPECT_EQ(node->height, -1);
                // A leaf's own copy of its box, which the walks read.
                EXPECT_TRUE(
                    sameBox(*node->aabb, {node->box.minx(), node->box.miny(), node->box.maxx(), node->box.maxy()}));
                // The descent takes a leaf's perimeter as 0.
                EXPECT_EQ(node->perimeter, 0);
                EXPECT_TRUE(inTree.count(node)) << "a leaf the test did not insert";
                continue;
            }
            ++facts.internals;
            RI_AABBNode* c1 = node->child1;
            RI_AABBNode* c2 = node->child2;
            if (!c2) {
                ADD_FAILURE() << "internal node with one child";
                continue;
            }
            EXPECT_EQ(c1->parent, node);
            EXPECT_EQ(c2->parent, node);
            EXPECT_EQ(node->height, 1 + std::max(c1->height, c2->height));
            EXPECT_EQ(node->box.minx(), std::min(c1->box.minx(), c2->box.minx()));
            EXPECT_EQ(node->box.miny(), std::min(c1->box.miny(), c2->box.miny()));
            EXPECT_EQ(node->box.maxx(), std::max(c1->box.maxx(), c2->box.maxx()));
            EXPECT_EQ(node->box.maxy(), std::max(c1->box.maxy(), c2->box.maxy()));
            // The descent weighs the kept perimeter: a stale one would
            // change where leaves go.
            const double perimeter =
                RI_AABB::get(node->box.minx(), node->box.miny(), node->box.maxx(), node->box.maxy())->perimeter();
            EXPECT_TRUE(node->perimeter == perimeter || (std::isnan(node->perimeter) && std::isnan(perimeter)));
            facts.maxImbalance = std::max(facts.maxImbalance, std::abs(c1->height - c2->height));
            stack.push_back(c1);
            stack.push_back(c2);
        }
        EXPECT_EQ(facts.leaves, static_cast<int32_t>(inTree.size()));
        EXPECT_EQ(facts.internals, facts.leaves - 1);
        return facts;
    }
};

TEST_F(RI_AABBTreeTest, ANewNodeIsALeafWithNoBoxAndNoLinks) {
    auto node = core::make<RI_AABBNode>();
    EXPECT_TRUE(node->isLeaf());
    EXPECT_EQ(node->height, -1);
    EXPECT_EQ(node->rayt, 0.0);
    EXPECT_FALSE(node->aabb);
    EXPECT_FALSE(node->dyn || node->moved || node->synced || node->first_sync);
    EXPECT_EQ(tree->root, nullptr);
}

TEST_F(RI_AABBTreeTest, AllocTakesTheTopBoxAndLowersTheBroadphaseFlagsOnly) {
    auto spare = RI_AABB::get(1, 2, 3, 4);
    RI_AABB::giveBack(spare);
    RI_AABBNode* node = leaf({0, 0, 1, 1});  // took `spare`
    EXPECT_EQ(node->aabb, spare);
    EXPECT_FALSE(RI_AABB::ri_pool);
    EXPECT_FALSE(node->aabb->next);

    node->height = 3;
    node->dyn = true;
    node->moved = node->synced = node->first_sync = true;
    node->alloc();
    EXPECT_EQ(node->height, 3);
    EXPECT_TRUE(node->dyn);
    EXPECT_FALSE(node->moved || node->synced || node->first_sync);
    EXPECT_NE(node->aabb, spare);  // a new box: the pool was empty
    node->height = -1;
}

TEST_F(RI_AABBTreeTest, FreeReturnsTheBoxAndCutsTheLinksButKeepsTheBroadphaseState) {
    RI_AABBNode* node = leaf({0, 0, 1, 1});
    core::Ref<RI_AABB> box = node->aabb;
    RI_AABBNode other;
    auto* shape = reinterpret_cast<RI_Shape*>(&other);
    node->shape = shape;
    node->dyn = true;
    node->rayt = 0.5;
    node->synced = true;
    node->height = 4;
    node->parent = node->child1 = node->child2 = node->next = node->snext = node->mnext = &other;

    node->free();
    EXPECT_EQ(node->height, -1);
    EXPECT_EQ(RI_AABB::ri_pool, box);
    EXPECT_FALSE(node->aabb);
    for (RI_AABBNode* link : {node->parent, node->child1, node->child2, node->next, node->snext, node->mnext})
        EXPECT_EQ(link, nullptr);
    EXPECT_EQ(node->shape, shape);
    EXPECT_TRUE(node->dyn && node->synced);
    EXPECT_EQ(node->rayt, 0.5);

    // Pooled, it forgets its shape, which may be gone by the time the node
    // is taken again.
    owned.clear();
    RI_AABBNode::giveBack(node);
    EXPECT_EQ(RI_AABBNode::ri_pool, node);
    EXPECT_EQ(node->shape, nullptr);
    EXPECT_EQ(RI_AABBNode::take(), node);
    owned.push_back(node);
}

TEST_F(RI_AABBTreeTest, TheSecondLeafMakesARootOfHeightZeroOverBoth) {
    RI_AABBNode* first = insert({0, 0, 1, 1});
    EXPECT_EQ(tree->root, first);
    EXPECT_EQ(first->parent, nullptr);

    RI_AABBNode* second = insert({2, 3, 4, 5});
    RI_AABBNode* root = tree->root;
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->child1, first);
    EXPECT_EQ(root->child2, second);
    EXPECT_EQ(root->height, 0);
    EXPECT_TRUE(sameBox(root->syncedAABB(), {0, 0, 4, 5}));
    EXPECT_EQ(first->parent, root);
    EXPECT_EQ(second->parent, root);
    check();
}

TEST_F(RI_AABBTreeTest, RemovingLeavesGivesTheInternalNodesBack) {
    RI_AABBNode* a = insert({0, 0, 1, 1});
    RI_AABBNode* b = insert({2, 0, 3, 1});
    RI_AABBNode* oldRoot = tree->root;
    // The parent is the root: the sibling becomes the root, with no walk.
    remove(a);
    EXPECT_EQ(tree->root, b);
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(RI_AABBNode::ri_pool, oldRoot);
    EXPECT_EQ(oldRoot->height, -1);
    EXPECT_EQ(a->parent, oldRoot);  // stale, as the broadphase expects
    EXPECT_TRUE(sameBox(a->syncedAABB(), {0, 0, 1, 1}));
    // The only leaf.
    remove(b);
    EXPECT_EQ(tree->root, nullptr);
    // The pooled node stands above the next two leaves.
    reinsert(a);
    reinsert(b);
    EXPECT_EQ(tree->root, oldRoot);
    EXPECT_EQ(RI_AABBNode::ri_pool, nullptr);
    check();
}

TEST_F(RI_AABBTreeTest, EqualChildCostsSendTheLeafIntoTheSecondChild) {
    RI_AABBNode* a = insert({0, 0, 1, 1});
    RI_AABBNode* b = insert({4, 0, 5, 1});
    RI_AABBNode* root = tree->root;
    // Halfway between: both children cost 8, stopping costs 24.
    RI_AABBNode* c = insert({2, 0, 3, 1});
    EXPECT_EQ(tree->root, root);
    EXPECT_EQ(root->child1, a);
    RI_AABBNode* below = root->child2;
    EXPECT_EQ(below->child1, b);
    EXPECT_EQ(below->child2, c);
    EXPECT_TRUE(sameBox(below->syncedAABB(), {2, 0, 5, 1}));
    EXPECT_EQ(root->height, 1);
    // The descent's last union stays in the scratch box.
    EXPECT_TRUE(sameBox(*RI_AABBTree::tmpaabb, {2, 0, 5, 1}));
    check();
}

TEST_F(RI_AABBTreeTest, AChildCostEqualToStoppingDoesNotStopTheDescent) {
    RI_AABBNode* a = insert({-1, 0, 0, 1});
    RI_AABBNode* b = insert({0, 0, 1, 1});
    RI_AABBNode* root = tree->root;
    // Stopping at the root costs 28; b costs 12 + 16 = 28 too, a costs 30.
    RI_AABBNode* c = insert({1, 0, 5, 1});
    EXPECT_EQ(tree->root, root);
    EXPECT_EQ(root->child1, a);
    EXPECT_EQ(root->child2->child1, b);
    EXPECT_EQ(root->child2->child2, c);
    check();
}

TEST_F(RI_AABBTreeTest, AStrictlyCheaperStopMakesANewRoot) {
    RI_AABBNode* a = insert({0, 0, 1, 1});
    RI_AABBNode* b = insert({1, 0, 2, 1});
    RI_AABBNode* oldRoot = tree->root;
    RI_AABBNode* far = insert({100, 0, 101, 1});
    EXPECT_EQ(tree->root->child1, oldRoot);
    EXPECT_EQ(tree->root->child2, far);
    EXPECT_EQ(oldRoot->child1, a);
    EXPECT_EQ(oldRoot->child2, b);
    EXPECT_EQ(tree->root->height, 1);
    check();
}

// Hand-built subtrees for the rotations: `node` takes a node from the pool
// and hangs two children under it with the height and boxes a refit gives.
class RI_AABBTreeBalanceTest : public RI_AABBTreeTest {
protected:
    RI_AABBNode* node(RI_AABBNode* c1, RI_AABBNode* c2) {
        RI_AABBNode* n = RI_AABBNode::take();
        n->child1 = c1;
        n->child2 = c2;
        c1->parent = n;
        c2->parent = n;
        n->height = 1 + std::max(c1->height, c2->height);
        n->setCombine(*c1, *c2);
        return n;
    }
    RI_AABBNode* pair(double x) {
        RI_AABBNode* l = leaf({x, 0, x + 1, 1});
        RI_AABBNode* r = leaf({x + 1, 0, x + 2, 1});
        inTree.insert(l);
        inTree.insert(r);
        return node(l, r);
    }
    RI_AABBNode* single(double x) {
        RI_AABBNode* l = leaf({x, 0, x + 1, 1});
        inTree.insert(l);
        return l;
    }
    void setRoot(RI_AABBNode* r) { tree->root = r; }
};

TEST_F(RI_AABBTreeBalanceTest, EqualGrandchildHeightsKeepTheRisingNodesSecondChild) {
    RI_AABBNode* b = single(0);
    RI_AABBNode* f = pair(10);
    RI_AABBNode* g = pair(20);
    RI_AABBNode* c = node(f, g);  // height 1
    RI_AABBNode* a = node(b, c);  // height 2, children -1 and 1
    setRoot(a);

    EXPECT_EQ(tree->balance(a), c);
    EXPECT_EQ(tree->root, c);
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(c->child1, a);
    EXPECT_EQ(c->child2, g);
    EXPECT_EQ(a->parent, c);
    EXPECT_EQ(a->child1, b);
    EXPECT_EQ(a->child2, f);
    EXPECT_EQ(f->parent, a);
    EXPECT_EQ(a->height, 1);
    EXPECT_EQ(c->height, 2);
    EXPECT_TRUE(sameBox(a->syncedAABB(), {0, 0, 12, 1}));
    EXPECT_TRUE(sameBox(c->syncedAABB(), {0, 0, 22, 1}));
    check();
}

TEST_F(RI_AABBTreeBalanceTest, ALeafWithANaNBoundGoesDownTheSecondChildren) {
    // Every cost is NaN for this leaf, so it descends through child2 to c,
    // although b would be far cheaper were its left bound a number.
    RI_AABBNode* x = single(0);
    RI_AABBNode* b = leaf({4, 0, 5, 1});
    RI_AABBNode* c = leaf({4, 10, 5, 11});
    inTree.insert(b);
    inTree.insert(c);
    RI_AABBNode* p = node(b, c);
    setRoot(node(x, p));

    RI_AABBNode* d = insert({std::numeric_limits<double>::quiet_NaN(), 0, 0.5, 1});
    EXPECT_EQ(p->child1, b);
    EXPECT_EQ(p->child2, d->parent);
    EXPECT_EQ(d->parent->child1, c);
    EXPECT_EQ(d->parent->child2, d);
}

TEST_F(RI_AABBTreeBalanceTest, TheTallerGrandchildStaysWithTheRisingNode) {
    struct Case {
        const char* name;
        bool risingIsSecond;  // c rises (a.child2) or b rises (a.child1)
        bool tallFirst;       // the rising node's taller child is its child1
    };
    const Case cases[] = {
        {"c rises, f taller", true, true},
        {"c rises, g taller", true, false},
        {"b rises, f taller", false, true},
        {"b rises, g taller", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        empty();
        RI_AABBNode* other = single(0);
        RI_AABBNode* tall = pair(10);
        RI_AABBNode* low = single(30);
        RI_AABBNode* f = k.tallFirst ? tall : low;
        RI_AABBNode* g = k.tallFirst ? low : tall;
        RI_AABBNode* rising = node(f, g);
        // A parent above `a`, so that the rising node must take a's place in it.
        RI_AABBNode* a = k.risingIsSecond ? node(other, rising) : node(rising, other);
        RI_AABBNode* top = node(single(-10), a);
        setRoot(top);
        ASSERT_EQ(a->height, 2);

        EXPECT_EQ(tree->balance(a), rising);
        EXPECT_EQ(top->child2, rising);
        EXPECT_EQ(rising->parent, top);
        EXPECT_EQ(rising->child1, a);
        EXPECT_EQ(rising->child2, tall);
        EXPECT_EQ(low->parent, a);
        EXPECT_EQ(k.risingIsSecond ? a->child1 : a->child2, other);
        EXPECT_EQ(k.risingIsSecond ? a->child2 : a->child1, low);
        EXPECT_EQ(a->height, 0);
        EXPECT_EQ(rising->height, 1);
        top->height = 1 + std::max(top->child1->height, rising->height);
        check();
    }
}

TEST_F(RI_AABBTreeBalanceTest, ANodeBelowHeightTwoIsNeverRotated) {
    RI_AABBNode* b = single(0);
    RI_AABBNode* c = node(pair(10), pair(20));  // height 1
    RI_AABBNode* a = node(b, c);
    setRoot(a);
    a->height = 1;  // stored before a refit: the children differ by 2 all the same
    EXPECT_EQ(tree->balance(a), a);
    EXPECT_EQ(a->child1, b);
    EXPECT_EQ(a->child2, c);
    a->height = 2;
    // A difference of one is left alone at any height.
    RI_AABBNode* d = node(single(40), pair(50));
    d->height = 5;
    EXPECT_EQ(tree->balance(d), d);
    d->height = 1;
    // A leaf is answered as it is.
    EXPECT_EQ(tree->balance(b), b);
    RI_AABBNode* top = node(a, d);
    setRoot(top);
    check();
}

TEST_F(RI_AABBTreeTest, ClearEndsEveryShapesMembershipSecondChildFirstAndPoolsEveryNode) {
    static std::vector<RI_Shape*> left;
    left.clear();
    const auto installed = RI_AABBTree::ri_leaveSpace;
    RI_AABBTree::ri_leaveSpace = [](RI_Shape* s) { left.push_back(s); };

    tree->clear();  // empty: nothing happens
    EXPECT_EQ(poolCount(), 0);

    char tags[4] = {};
    RI_AABBNode* leaves[4];
    const Box boxes[4] = {{0, 0, 1, 1}, {1, 0, 2, 1}, {10, 0, 11, 1}, {11, 0, 12, 1}};
    for (int i = 0; i < 4; ++i) {
        leaves[i] = insert(boxes[i]);
        leaves[i]->shape = reinterpret_cast<RI_Shape*>(&tags[i]);
    }
    // ((0, 1), (2, 3)): the second pair's subtree is visited first, and in
    // each pair the second leaf first.
    ASSERT_EQ(tree->root->child1->child1, leaves[0]);
    ASSERT_EQ(tree->root->child2->child2, leaves[3]);

    tree->clear();
    inTree.clear();
    owned.clear();
    RI_AABBTree::ri_leaveSpace = installed;
    EXPECT_EQ(tree->root, nullptr);
    const std::vector<RI_Shape*> expected = {
        reinterpret_cast<RI_Shape*>(&tags[3]), reinterpret_cast<RI_Shape*>(&tags[2]),
        reinterpret_cast<RI_Shape*>(&tags[1]), reinterpret_cast<RI_Shape*>(&tags[0])};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(poolCount(), 7);
    for (RI_AABBNode* l : leaves) {
        EXPECT_EQ(l->shape, nullptr);
        EXPECT_EQ(l->height, -1);
        EXPECT_FALSE(l->aabb);
    }
}

TEST_F(RI_AABBTreeTest, SeededRandomInsertsRemovesAndMovesKeepEveryInvariant) {
    for (uint32_t seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> pos(-100, 100);
        std::uniform_real_distribution<double> size(0.25, 8);
        auto randomBox = [&] {
            const double x = pos(rng), y = pos(rng);
            return Box{x, y, x + size(rng), y + size(rng)};
        };
        std::vector<RI_AABBNode*> live;
        int32_t worstImbalance = 0;
        for (int step = 0; step < 1500; ++step) {
            const uint32_t op = rng() % 10;
            if (live.empty() || op < 5) {
                live.push_back(insert(randomBox()));
            } else if (op < 8) {
                const size_t i = rng() % live.size();
                remove(live[i]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // A move, as the broadphase makes it: out, new box, in again.
                RI_AABBNode* n = live[rng() % live.size()];
                remove(n);
                const Box b = randomBox();
                n->aabb->minx = b.minx;
                n->aabb->miny = b.miny;
                n->aabb->maxx = b.maxx;
                n->aabb->maxy = b.maxy;
                reinsert(n);
            }
            const TreeFacts facts = check();
            worstImbalance = std::max(worstImbalance, facts.maxImbalance);
            if (HasFailure()) return;
        }
        // The rotations keep the tree close to balanced; the height test on
        // the stored height lets a difference of two stand for a while.
        EXPECT_LE(worstImbalance, 2);
        const TreeFacts end = check();
        ASSERT_GT(end.leaves, 100);
        int32_t log2 = 0;
        while ((1 << log2) < end.leaves) ++log2;
        EXPECT_LE(tree->root->height + 1, 2 * log2) << end.leaves << " leaves";
        empty();
    }
}

// A rebuild over leaves whose boxes changed where they stand (as the
// broadphase gives its moved leaves theirs): every leaf stays, takes its new
// box, and the tree is sound, balanced and made of the nodes it had; inserts,
// removals and moves then go on as before. Crowded leaves (one centre for
// all) too.
TEST_F(RI_AABBTreeTest, ARebuildKeepsEveryLeafTakesTheirNewBoxesAndBalancesTheTree) {
    struct Case {
        const char* name;
        double spread;
    };
    for (const Case& c : {Case{"spread", 100}, Case{"one centre", 0}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> pos(-c.spread, c.spread);
        auto randomBox = [&] {
            const double x = pos(rng), y = pos(rng);
            return Box{x - 2, y - 2, x + 2, y + 2};
        };
        auto setBox = [](RI_AABBNode* n, Box b) {
            n->aabb->minx = b.minx;
            n->aabb->miny = b.miny;
            n->aabb->maxx = b.maxx;
            n->aabb->maxy = b.maxy;
        };
        std::vector<RI_AABBNode*> live;
        for (int i = 0; i < 300; ++i) live.push_back(insert(randomBox()));
        for (size_t i = 0; i < live.size(); i += 2) setBox(live[i], randomBox());
        RI_AABBTree::RebuildScratch scratch;
        const int32_t pooled = poolCount();
        const uint64_t changes = tree->changes;
        tree->rebuild(scratch);
        EXPECT_EQ(poolCount(), pooled) << "the rebuild takes and frees no node";
        EXPECT_GT(tree->changes, changes);
        const TreeFacts rebuilt = check();
        EXPECT_EQ(rebuilt.leaves, 300);
        EXPECT_EQ(tree->leafCount, 300u);
        EXPECT_LE(rebuilt.maxImbalance, 1);
        if (HasFailure()) return;
        for (int step = 0; step < 200; ++step) {
            const size_t i = rng() % live.size();
            if (step % 3 == 0) {
                remove(live[i]);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (step % 3 == 1) {
                live.push_back(insert(randomBox()));
            } else {
                remove(live[i]);
                setBox(live[i], randomBox());
                reinsert(live[i]);
            }
        }
        check();
        EXPECT_EQ(tree->leafCount, live.size());
        empty();
    }
}

// Each leaf's place in `leaves`.
using Places = std::map<const RI_AABBNode*, size_t>;

Places placesOf(const std::vector<RI_AABBNode*>& leaves) {
    Places places;
    for (size_t i = 0; i < leaves.size(); ++i) places[leaves[i]] = i;
    return places;
}

bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// Whether two trees have the same shape, heights, boxes and perimeters (to
// the bit), leaf for leaf by the leaves' places in `as` and `bs`.
bool sameTree(const RI_AABBNode* a, const RI_AABBNode* b, const Places& as, const Places& bs) {
    if (!a || !b) return a == b;
    if (a->height != b->height || a->isLeaf() != b->isLeaf()) return false;
    if (!sameBits(a->box.minx(), b->box.minx()) || !sameBits(a->box.miny(), b->box.miny()) ||
        !sameBits(a->box.maxx(), b->box.maxx()) || !sameBits(a->box.maxy(), b->box.maxy()) ||
        !sameBits(a->perimeter, b->perimeter))
        return false;
    if (a->isLeaf()) return as.at(a) == bs.at(b);
    return sameTree(a->child1, b->child1, as, bs) && sameTree(a->child2, b->child2, as, bs);
}

TEST_F(RI_AABBTreeTest, AMoveBuildsWhatARemovalAndAnInsertBuild) {
    // The fixture's tree moves leaves by removal and insert; a twin tree (and
    // a second one, for moves between trees) by moveLeaf, whose descent
    // follows the path the removal's walk leaves as far as its own choices
    // agree. Leaves that jump anywhere soon leave that path; leaves that
    // step a little follow it deep, through the walk's rotations.
    struct Case {
        const char* name;
        int leaves;
        int steps;
        double step;  // how far a leaf moves at most; 0: anywhere
    };
    const Case cases[] = {
        {"jumps", 48, 400, 0},
        {"small steps", 300, 3000, 1.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        empty();
        core::Ref<RI_AABBTree> twin = core::make<RI_AABBTree>();
        core::Ref<RI_AABBTree> other = core::make<RI_AABBTree>();
        core::Ref<RI_AABBTree> twinOther = core::make<RI_AABBTree>();
        std::mt19937 rng(99);
        std::uniform_real_distribution<double> pos(-50, 50);
        std::uniform_real_distribution<double> size(0.25, 8);
        std::uniform_real_distribution<double> shift(-k.step, k.step);
        auto setBox = [](RI_AABBNode* n, const Box& b) {
            n->aabb->minx = b.minx;
            n->aabb->miny = b.miny;
            n->aabb->maxx = b.maxx;
            n->aabb->maxy = b.maxy;
        };
        std::vector<RI_AABBNode*> mine, twins;
        std::vector<bool> inOther;
        for (int i = 0; i < k.leaves; ++i) {
            const double x = pos(rng), y = pos(rng);
            const Box b{x, y, x + size(rng), y + size(rng)};
            mine.push_back(insert(b));
            RI_AABBNode* t = RI_AABBNode::take();
            setBox(t, b);
            twin->insertLeaf(t);
            twins.push_back(t);
            inOther.push_back(false);
        }
        const Places mineAt = placesOf(mine);
        const Places twinsAt = placesOf(twins);
        for (int step = 0; step < k.steps; ++step) {
            const size_t i = rng() % mine.size();
            const bool toOther = rng() % 4 == 0 ? !inOther[i] : inOther[i];
            Box b;
            if (k.step == 0) {
                const double x = pos(rng), y = pos(rng);
                b = {x, y, x + size(rng), y + size(rng)};
            } else {
                const RI_AABB& was = *mine[i]->aabb;
                const double dx = shift(rng), dy = shift(rng);
                b = {was.minx + dx, was.miny + dy, was.maxx + dx, was.maxy + dy};
            }
            const int32_t pooled = poolCount();
            (inOther[i] ? *other : *tree).removeLeaf(mine[i]);
            setBox(mine[i], b);
            (toOther ? *other : *tree).insertLeaf(mine[i]);
            const int32_t pooledAfterRemovalAndInsert = poolCount();
            setBox(twins[i], b);
            RI_AABBTree& from = inOther[i] ? *twinOther : *twin;
            from.moveLeaf(twins[i], toOther ? *twinOther : *twin);
            inOther[i] = toOther;
            EXPECT_TRUE(sameTree(tree->root, twin->root, mineAt, twinsAt)) << "step " << step;
            EXPECT_TRUE(sameTree(other->root, twinOther->root, mineAt, twinsAt)) << "step " << step;
            // Both ways take from or give to the free list alike.
            EXPECT_EQ(poolCount() - pooledAfterRemovalAndInsert, pooledAfterRemovalAndInsert - pooled);
            if (HasFailure()) break;
        }
        // The leaves the fixture does not see go back through their trees.
        for (size_t i = 0; i < mine.size(); ++i)
            if (inOther[i]) inTree.erase(mine[i]);
        other->clear();
        twin->clear();
        twinOther->clear();
        for (size_t i = 0; i < mine.size(); ++i)
            if (inOther[i]) owned.erase(std::find(owned.begin(), owned.end(), mine[i]));
        if (HasFailure()) return;
    }
}

TEST_F(RI_AABBTreeTest, LeafBoxesAreNeverWrittenByTheTree) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> pos(-50, 50);
    std::vector<std::pair<RI_AABBNode*, Box>> leaves;
    for (int i = 0; i < 200; ++i) {
        const double x = pos(rng), y = pos(rng);
        const Box b{x, y, x + 1, y + 2};
        leaves.emplace_back(insert(b), b);
    }
    for (int i = 0; i < 200; i += 3) remove(leaves[static_cast<size_t>(i)].first);
    for (const auto& [node, box] : leaves) EXPECT_TRUE(sameBox(*node->aabb, box));
    check();
}

}  // namespace ri_aabb_tree_test
