/*
 * Tests the red-black tree RI_Set over TestElt. A holder taken from the pool keeps the root in
 * `parent`, and the tree's nodes are Set objects too, with `prev` and `next` as left and right
 * child. The fixture gives the holder its order before a test inserts, and keeps the elements
 * alive while nodes come and go. Most tests check one operation on a small tree, while two drive
 * seeded random operations against a sorted vector. Tests that remove by node need `swapped` set
 * first, so that an element's `node` stays right when a removal moves elements between nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Set.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/FreshPhysics.h"

namespace ri_set_test {

using namespace rigid_impl::util;
using namespace rigid_impl::util::ri_test;
using Set = RI_Set<TestElt>;

bool byValue(TestElt* a, TestElt* b) { return a->value < b->value; }
bool byValueReversed(TestElt* a, TestElt* b) { return b->value < a->value; }
// Run when the set exchanges the elements of two nodes. Without it `node` would name the node of
// another element, and remove_node would take out the wrong one.
void swapNodes(TestElt* a, TestElt* b) { std::swap(a->node, b->node); }

// Checks every red-black and linking invariant of a holder's tree, and that
// each element's back reference names its node. Answers the in-order values.
std::vector<int32_t> checkTree(const Set& holder, bool backReferences) {
    std::vector<int32_t> values;
    // The holder is no node of the tree: it only points at the root, whose own `parent` is null.
    // That null ends the climbs below.
    Set* root = holder.parent;
    if (!root) return values;
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->colour, 1) << "root must be black";
    Set* first = root;
    while (first->prev) first = first->prev;
    // -1 means that no path has been measured yet; the first one measured sets the height that the
    // others must match.
    int32_t blackHeight = -1;
    for (Set* n = first; n; n = holder.successor_node(n)) {
        EXPECT_TRUE(n->colour == 0 || n->colour == 1) << "colour " << n->colour;
        if (n->prev) {
            EXPECT_EQ(n->prev->parent, n);
        }
        if (n->next) {
            EXPECT_EQ(n->next->parent, n);
        }
        if (n->colour == 0 && n->parent) {
            EXPECT_EQ(n->parent->colour, 1) << "red under red";
        }
        // A path from the root ends at each missing child, so nodes lacking one or both children
        // are where black heights are compared.
        if (!n->prev || !n->next) {
            int32_t blacks = 0;
            // Black is 1 and red is 0, so adding up colours counts the black nodes. A red leaf
            // under a black root gives 0 + 1 = 1.
            for (const Set* up = n; up; up = up->parent) blacks += up->colour;
            if (blackHeight < 0) blackHeight = blacks;
            EXPECT_EQ(blacks, blackHeight) << "unequal black heights";
        }
        // Holds only if the caller stored `node` on insertion and had `swapped` keep it up to
        // date; other callers pass false.
        if (backReferences) {
            EXPECT_EQ(n->data->node, n);
        }
        values.push_back(n->data->value);
    }
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    return values;
}

// Holds one set ordered by value and the elements put into it. The set is cleared before it goes
// back to the pool, and `owned` outlives TearDown, so raw element pointers stay valid for the
// whole test, even after removal from the set.
class RI_SetFixture : public testsupport::FreshPhysics {
protected:
    void SetUp() override {
        set = Set::take();
        set->lt = Set::Lt::of<&byValue>();
    }
    void TearDown() override {
        set->clear();
        Set::giveBack(set);
    }
    TestElt* make(int32_t v) {
        owned.push_back(core::make<TestElt>(v));
        return owned.back().get();
    }
    // Inserts and records the node that holds the element, as remove_node and the back reference
    // check of checkTree need.
    Set* insertKept(TestElt* e) {
        Set* n = set->insert(e);
        e->node = n;
        return n;
    }

    Set* set = nullptr;
    std::vector<core::Ref<TestElt>> owned;
};

TEST_F(RI_SetFixture, FirstElementIsABlackRoot) {
    EXPECT_TRUE(set->empty());
    EXPECT_EQ(set->size(), 0);
    EXPECT_TRUE(set->verify());
    Set* root = set->insert(make(5));
    EXPECT_EQ(set->parent, root);
    EXPECT_EQ(root->colour, 1);
    EXPECT_TRUE(set->singular());
    EXPECT_EQ(set->size(), 1);
    set->insert(make(6));
    EXPECT_FALSE(set->empty());
    EXPECT_FALSE(set->singular());
}

TEST_F(RI_SetFixture, EquivalentElementsGoAfterThoseAlreadyPresent) {
    TestElt* first = make(3);
    TestElt* second = make(3);
    set->insert(make(1));
    set->insert(first);
    set->insert(make(9));
    set->insert(second);
    set->insert(first);  // the very same element, a second node
    EXPECT_EQ(set->size(), 5);
    std::vector<TestElt*> order;
    // The smallest value, 1, occurs once, so the search by identity cannot miss its node. The walk
    // then gives 1, 3, 3, 3, 9.
    for (Set* n = set->find(set->first()); n; n = set->successor_node(n)) order.push_back(n->data.get());
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[1], first);
    EXPECT_EQ(order[2], second);
    EXPECT_EQ(order[3], first);
    // No back references here: plain insert does not set `node`, and `first` lies in two nodes at
    // once.
    checkTree(*set, false);
}

TEST_F(RI_SetFixture, ManyEquivalentElementsKeepTheOrderTheyCameIn) {
    // Few distinct values, so most elements have many equivalents; the
    // elements themselves are distinct. Through insertions, rotations and
    // removals (which move elements between nodes), the in-order sequence
    // stays the stable order: by value, then by time of insertion.
    set->swapped = Set::Swapped::of<&swapNodes>();
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<TestElt*> expected;
        for (int step = 0; step < 200; ++step) {
            // Of eight outcomes, 0 to 5 insert, 6 removes an element picked at random and 7 pops
            // the front. An empty set forces an insertion, since both removals need an element.
            const uint32_t op = rng() % 8;
            if (op < 6 || expected.empty()) {
                TestElt* e = make(static_cast<int32_t>(rng() % 4));
                insertKept(e);
                // upper_bound lands behind all equals, which is the stable order: a new 1 going
                // into 0, 1, 1, 3 takes index 3.
                const auto after = std::upper_bound(expected.begin(), expected.end(), e,
                                                    [](TestElt* a, TestElt* b) { return a->value < b->value; });
                expected.insert(after, e);
            } else if (op == 6) {
                const size_t at = rng() % expected.size();
                // Removal goes by node because a search by identity may miss an element that has
                // equals.
                set->remove_node(static_cast<Set*>(expected[at]->node));
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                set->pop_front();
                expected.erase(expected.begin());
            }
            std::vector<TestElt*> order;
            // Starts from the root rather than from first(), which throws on an empty set. Here an
            // empty set just gives an empty order.
            Set* n = set->parent;
            while (n && n->prev) n = n->prev;
            for (; n; n = set->successor_node(n)) order.push_back(n->data.get());
            ASSERT_EQ(order, expected) << "after step " << step;
        }
        set->clear();
    }
}

TEST_F(RI_SetFixture, TryInsertKeepsThePresentEquivalent) {
    TestElt* present = make(4);
    Set* node = set->insert(present);
    set->insert(make(8));
    // Counted after both insertions, so that only the two refused attempts lie between the counts:
    // a refusal must not use up a pooled node.
    const int32_t pooled = freeCount<Set>();
    EXPECT_EQ(set->try_insert(make(4)), node);
    EXPECT_FALSE(set->try_insert_bool(make(4)));
    EXPECT_EQ(freeCount<Set>(), pooled);
    EXPECT_EQ(set->size(), 2);
    EXPECT_TRUE(set->try_insert_bool(make(5)));
    Set* fresh = set->try_insert(make(6));
    EXPECT_EQ(fresh->data->value, 6);
    // 4 and 8 from the start, then 5 and 6; the two refused 4s add nothing.
    EXPECT_EQ(set->size(), 4);
}

TEST_F(RI_SetFixture, FindFollowsTheOrderWhileFindWeakAcceptsAnEquivalent) {
    std::vector<TestElt*> same;
    for (int i = 0; i < 7; ++i) same.push_back(make(2));
    for (TestElt* e : same) set->insert(e);
    TestElt* stranger = make(2);
    EXPECT_EQ(set->find(stranger), nullptr);
    ASSERT_NE(set->find_weak(stranger), nullptr);
    EXPECT_EQ(set->find_weak(stranger)->data->value, 2);
    EXPECT_EQ(set->find_weak(make(3)), nullptr);
    // Rotations put some equal elements to the left of others, off the path
    // that the order gives: those are not found by identity.
    int32_t found = 0;
    for (TestElt* e : same) found += set->has(e) ? 1 : 0;
    EXPECT_GT(found, 0);
    // Seven nodes cannot hang in a single rightward chain with equal black heights, so a search
    // that turns right at equals must miss at least one.
    EXPECT_LT(found, 7);
}

TEST_F(RI_SetFixture, RemovingTheOnlyElementEmptiesTheSet) {
    TestElt* e = make(1);
    Set* node = set->insert(e);
    set->remove(e);
    EXPECT_EQ(set->parent, nullptr);
    // The freed node is now the head of the pool. Its `data` is cleared, so a pooled node keeps no
    // element alive, and the count of 1 is the fixture's own reference.
    EXPECT_EQ(Set::ri_pool, node);
    EXPECT_EQ(node->data, nullptr);
    EXPECT_EQ(e->refCount(), 1);
    EXPECT_THROW(set->remove(e), core::Error);
    EXPECT_THROW(set->first(), core::Error);
    EXPECT_THROW(set->pop_front(), core::Error);
}

TEST_F(RI_SetFixture, RemovingANodeWithTwoChildrenReportsTheSwap) {
    std::vector<std::pair<int32_t, int32_t>> calls;
    auto record = [&](TestElt* a, TestElt* b) {
        calls.emplace_back(a->value, b->value);
        swapNodes(a, b);
    };
    set->swapped = Set::Swapped::ref(record);
    TestElt* middle = make(2);
    insertKept(make(1));
    insertKept(middle);
    insertKept(make(3));
    // With three nodes and 2 at the root, 1 and 3 must be its children, which is the two-child
    // case wanted here.
    ASSERT_EQ(set->parent->data.get(), middle);
    set->remove(middle);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(3, 2));  // the successor first, the removed element second
    EXPECT_EQ(checkTree(*set, true), (std::vector<int32_t>{1, 3}));
}

TEST_F(RI_SetFixture, OrderedWalksAndBounds) {
    EXPECT_EQ(set->lower_bound(make(0)), nullptr);
    std::vector<TestElt*> e;
    for (int32_t v : {10, 20, 30, 40}) {
        e.push_back(make(v));
        set->insert(e.back());
    }
    // lower_bound answers the smallest element not less than the probe: 25 gives 30, 20 gives the
    // present 20 and not the probe, 5 gives 10, and 41 gives null.
    EXPECT_EQ(set->lower_bound(make(25)), e[2]);
    EXPECT_EQ(set->lower_bound(make(20)), e[1]);
    EXPECT_EQ(set->lower_bound(make(5)), e[0]);
    EXPECT_EQ(set->lower_bound(make(41)), nullptr);
    EXPECT_EQ(set->successor(e[1]), e[2]);
    EXPECT_EQ(set->predecessor(e[1]), e[0]);
    EXPECT_EQ(set->successor(e[3]), nullptr);
    EXPECT_EQ(set->predecessor(e[0]), nullptr);
    EXPECT_EQ(set->first(), e[0]);
    EXPECT_EQ(set->pop_front().get(), e[0]);
    EXPECT_EQ(set->first(), e[1]);
    EXPECT_EQ(set->size(), 3);
}

TEST_F(RI_SetFixture, ClearWithVisitsLeavesInPostOrder) {
    set->clear();  // empty: nothing happens
    for (int32_t v : {4, 2, 6, 1, 3, 5, 7, 8, 9}) set->insert(make(v));
    std::vector<int32_t> expected;
    // The expected order is read from the tree as built, so the test does not depend on the shape
    // that rotations give it. The lambda takes itself as an argument in order to recurse.
    auto postOrder = [&](auto& self, Set* n) -> void {
        if (!n) return;
        self(self, n->prev);
        self(self, n->next);
        expected.push_back(n->data->value);
    };
    postOrder(postOrder, set->parent);
    std::vector<int32_t> seen;
    auto visit = [&](TestElt* e) { seen.push_back(e->value); };
    const int32_t pooled = freeCount<Set>();
    set->clear_with(Set::Visit::ref(visit));
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(set->empty());
    // Nine nodes come back for nine values; the holder stays with the fixture and is not counted.
    EXPECT_EQ(freeCount<Set>(), pooled + 9);
}

TEST_F(RI_SetFixture, ClearNodeTakesOneLeafAtATime) {
    for (int32_t v : {2, 1, 3}) set->insert(make(v));
    std::vector<int32_t> seen;
    auto visit = [&](TestElt* e) { seen.push_back(e->value); };
    Set* root = set->parent;
    // Each call answers the parent of the leaf it cleared, so a caller can go on upwards. The root
    // is a leaf only once both children are gone, and it answers null.
    EXPECT_EQ(set->clear_node(root->prev, Set::Visit::ref(visit)), root);
    EXPECT_EQ(set->clear_node(root->next, Set::Visit::ref(visit)), root);
    EXPECT_EQ(set->clear_node(root, Set::Visit::ref(visit)), nullptr);
    // Otherwise clear() in TearDown would start from a root that is already cleared.
    set->parent = nullptr;  // the owner clears the holder after the last leaf
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 3, 2}));
}

TEST_F(RI_SetFixture, VerifyChecksOnlyTheOrder) {
    set->insert(make(1));
    set->insert(make(2));
    EXPECT_TRUE(set->verify());
    // The tree stays as it is and only the order turns round, so 1 before 2 now counts as wrong.
    set->lt = Set::Lt::of<&byValueReversed>();
    EXPECT_FALSE(set->verify());
    set->lt = Set::Lt::of<&byValue>();
}

TEST_F(RI_SetFixture, HolderGoesBackWithoutItsFunctions) {
    Set* holder = Set::take();
    holder->lt = Set::Lt::of<&byValue>();
    holder->swapped = Set::Swapped::of<&swapNodes>();
    holder->insert(make(1));
    holder->clear();
    Set::giveBack(holder);
    EXPECT_EQ(Set::ri_pool, holder);
    EXPECT_FALSE(holder->lt);
    EXPECT_FALSE(holder->swapped);
    // The pool hands out its head, so the same holder returns, and it is given back once more to
    // keep it from leaking.
    EXPECT_EQ(Set::take(), holder);
    Set::giveBack(holder);

    // A holder dropped with elements still in it destroys its tree.
    auto dropped = core::Ref<Set>::adopt(Set::take());
    dropped->lt = Set::Lt::of<&byValue>();
    TestElt* e = make(3);
    // Twenty nodes share one element, so a count of 1 after the drop shows that each of them
    // released it.
    for (int i = 0; i < 20; ++i) dropped->insert(e);
    dropped = nullptr;
    EXPECT_EQ(e->refCount(), 1);
}

// Random sequences of insertions and removals against a sorted reference,
// with every invariant checked after each step.
TEST_F(RI_SetFixture, RandomOperationSequencesKeepEveryInvariant) {
    set->swapped = Set::Swapped::of<&swapNodes>();
    int32_t negRedLikeRepairs = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::vector<TestElt*> present;
        std::vector<int32_t> reference;
        // Odd seeds draw from 50 values, even seeds from 400.
        const int32_t range = seed % 2 ? 50 : 400;  // with and without many equal values
        for (int step = 0; step < 300; ++step) {
            const uint32_t op = rng() % 10;
            if (op < 5 || present.empty()) {
                TestElt* e = make(static_cast<int32_t>(rng() % static_cast<uint32_t>(range)));
                if (op == 4) {
                    const bool inserted = set->try_insert_bool(e);
                    const bool hadEqual = std::count(reference.begin(), reference.end(), e->value) > 0;
                    EXPECT_EQ(inserted, !hadEqual);
                    // A refused element is in neither `present` nor `reference`, and the tree did
                    // not change, so the checks at the end of the step are skipped.
                    if (!inserted) continue;
                    // try_insert_bool gives no node, but the value is now unique in the set, so
                    // the search by identity finds it.
                    e->node = set->find(e);
                } else {
                    insertKept(e);
                }
                present.push_back(e);
                reference.insert(std::upper_bound(reference.begin(), reference.end(), e->value), e->value);
            } else if (op < 9) {
                const size_t at = rng() % present.size();
                TestElt* e = present[at];
                auto* node = static_cast<Set*>(e->node);
                // Read before the removal, which changes the links.
                const bool twoChildren = node->prev && node->next;
                bool removedSeen = false;
                int32_t calls = 0;
                // When the node has at most one child, a swap can only come from a repair, and it
                // must not touch the element being removed.
                auto watch = [&](TestElt* a, TestElt* b) {
                    ++calls;
                    if (!twoChildren && (a == e || b == e)) removedSeen = true;
                    swapNodes(a, b);
                };
                set->swapped = Set::Swapped::ref(watch);
                // An element with equal neighbours may lie off its search
                // path; owners that keep back references remove by node.
                if (std::count(reference.begin(), reference.end(), e->value) == 1)
                    set->remove(e);
                else
                    set->remove_node(node);
                // `watch` is local to this step, so the plain swap is put back before it goes out
                // of scope.
                set->swapped = Set::Swapped::of<&swapNodes>();
                EXPECT_FALSE(removedSeen) << "a repair moved the element being removed";
                if (!twoChildren && calls > 0) ++negRedLikeRepairs;
                // `present` is in order of insertion and `reference` in order of value, so each
                // needs its own lookup. Which of several equal numbers leaves `reference` makes no
                // difference.
                present.erase(present.begin() + static_cast<std::ptrdiff_t>(at));
                reference.erase(std::lower_bound(reference.begin(), reference.end(), e->value));
            } else {
                // Kept before the pop so that the same element can be found in `present` by its
                // address.
                TestElt* first = set->first();
                EXPECT_EQ(first->value, reference.front());
                set->pop_front();
                present.erase(std::find(present.begin(), present.end(), first));
                reference.erase(reference.begin());
            }
            ASSERT_EQ(checkTree(*set, true), reference);
            ASSERT_EQ(set->size(), static_cast<int32_t>(reference.size()));
        }
        EXPECT_TRUE(set->verify());
        set->clear();
    }
    // The negative-red repair (the only swap outside a two-child removal)
    // must have been exercised.
    EXPECT_GT(negRedLikeRepairs, 0);
}

}  // namespace ri_set_test
