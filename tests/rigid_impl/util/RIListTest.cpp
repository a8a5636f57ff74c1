/*
 * Checks a singly owned chain of nodes that carries a length and two change flags, `modified` and
 * `pushmod`. Operations take nodes from a free list kept per element type and give them back when
 * they unlink them, while each node holds a reference to its element. Plain pushes and pops at the
 * front raise `modified` alone, but edits by position, and a pop that empties the list, raise
 * `pushmod` too. Typed tests run the same checks for three element types, and a table then
 * compares the flags, length and pool use of the operations side by side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/FreshPhysics.h"

namespace ri_list_test {

using namespace rigid_impl::util;
using namespace rigid_impl::util::ri_test;

// `elements` keeps the elements alive for the whole test, so the raw pointers stay valid even
// after a list lets go of them. Being declared before `list`, it is also destroyed after it.
template <class E>
class RIListTyped : public testsupport::FreshPhysics {
protected:
    using List = RIList<E>;
    using Node = RINode<E>;

    void SetUp() override {
        elements = makeElements<E>(6);
        a = elements[0].get(), b = elements[1].get(), c = elements[2].get(), x = elements[3].get();
        list = core::make<List>();
    }

    // Fills the list to read `order` from the head and clears its flags.
    void fill(std::vector<E*> order) {
        // `add` pushes at the front, so the order is fed in backwards. Nothing is removed first: a
        // list that already has nodes must be cleared before it is filled again.
        for (auto it = order.rbegin(); it != order.rend(); ++it) list->add(*it);
        list->modified = list->pushmod = false;
    }

    std::vector<core::Ref<E>> elements;
    E *a, *b, *c, *x;
    core::Ref<List> list;
};

using ElementTypes = ::testing::Types<TestElt, TestBase, TestDerived>;
TYPED_TEST_SUITE(RIListTyped, ElementTypes);

TYPED_TEST(RIListTyped, NewListIsEmpty) {
    auto& l = *this->list;
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.size(), 0);
    EXPECT_EQ(l.begin(), nullptr);
    EXPECT_FALSE(l.modified);
    EXPECT_FALSE(l.pushmod);
}

TYPED_TEST(RIListTyped, AddPushesAtTheFrontAndAddAllReverses) {
    auto& l = *this->list;
    EXPECT_EQ(l.add(this->a), this->a);
    EXPECT_TRUE(l.modified);
    EXPECT_FALSE(l.pushmod);
    EXPECT_EQ(l.length, 1);
    l.add(this->b);
    l.add(this->c);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->c, this->b, this->a}));

    auto other = core::make<RIList<TypeParam>>();
    other->add(this->x);
    other->modified = false;
    // The source is walked from its head and each element is pushed at the front, so c, b, a
    // placed on top of x reads a, b, c, x.
    other->addAll(&l);
    EXPECT_EQ(contents(*other), (std::vector<TypeParam*>{this->a, this->b, this->c, this->x}));
    EXPECT_EQ(other->length, 4);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->c, this->b, this->a}));

    // An empty list adds nothing and leaves the flags alone.
    auto empty = core::make<RIList<TypeParam>>();
    other->modified = other->pushmod = false;
    other->addAll(empty.get());
    EXPECT_FALSE(other->modified);
    EXPECT_EQ(other->length, 4);

    // A list added to itself gains one reversed copy and stops.
    l.addAll(&l);
    // The pushed nodes stand in front of the old head, outside the rest of the walk, so it ends
    // after the three original nodes.
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a, this->b, this->c, this->c, this->b, this->a}));
}

TYPED_TEST(RIListTyped, InsertLinksAfterANodeOrAtTheFront) {
    auto& l = *this->list;
    // A null position means the front. Unlike `add`, `insert` raises `pushmod` even there.
    auto* first = l.insert(nullptr, this->a);
    EXPECT_EQ(l.head, first);
    EXPECT_TRUE(l.modified);
    EXPECT_TRUE(l.pushmod);
    auto* last = l.insert(first, this->b);
    l.insert(last, this->c);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a, this->b, this->c}));
    EXPECT_EQ(l.back(), this->c);
    EXPECT_EQ(l.front(), this->a);
}

TYPED_TEST(RIListTyped, PopSetsPushmodOnlyWhenItEmptiesTheList) {
    this->fill({this->a, this->b});
    auto& l = *this->list;
    l.pop();
    EXPECT_TRUE(l.modified);
    EXPECT_FALSE(l.pushmod);
    // This pop takes the length from 1 to 0, which is what raises `pushmod`; the pop before it
    // left one node behind.
    l.pop();
    EXPECT_TRUE(l.pushmod);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.length, 0);
}

TYPED_TEST(RIListTyped, PopUnsafeAnswersTheFormerFirstElement) {
    this->fill({this->a, this->b});
    auto* node = this->list->head;
    auto popped = this->list->pop_unsafe();
    EXPECT_EQ(popped.get(), this->a);
    // The node is already on the free list with its element cleared, so the returned reference is
    // the only thing still tying the caller to the element.
    EXPECT_EQ(RINode<TypeParam>::ri_pool, node);
    EXPECT_EQ(node->elt, nullptr);

    // The answer keeps an element alive whose only holder was the list.
    this->list->add(core::make<TypeParam>(42).get());
    // The temporary reference from `make` ended with the `add` statement, leaving the node as sole
    // owner. Popping moves that ownership to the answer, hence a count of 1.
    auto last = this->list->pop_unsafe();
    EXPECT_EQ(last->value, 42);
    EXPECT_EQ(last->refCount(), 1);
}

TYPED_TEST(RIListTyped, RemoveUnlinksTheFirstMatchOnly) {
    this->fill({this->a, this->b, this->a});
    auto& l = *this->list;
    // `x` is not in the list. A miss changes neither the flags nor the length, whichever form of
    // removal is called.
    l.remove(this->x);
    EXPECT_FALSE(l.try_remove(this->x));
    EXPECT_FALSE(l.inlined_try_remove(this->x));
    EXPECT_FALSE(l.modified);
    EXPECT_FALSE(l.pushmod);
    EXPECT_EQ(l.length, 3);

    EXPECT_TRUE(l.try_remove(this->a));
    // The search starts at the head, so the first `a` goes and the one behind `b` stays.
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->b, this->a}));
    EXPECT_TRUE(l.has(this->a));
    EXPECT_TRUE(l.modified);
    EXPECT_TRUE(l.pushmod);
    l.inlined_remove(this->a);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->b}));
}

TYPED_TEST(RIListTyped, HasFindsNullOnlyWhenANodeHoldsNull) {
    this->fill({this->a, this->b});
    EXPECT_FALSE(this->list->has(nullptr));
    this->list->add(nullptr);
    EXPECT_TRUE(this->list->has(nullptr));
    // `at` answers null both for a node holding null and for a position past the end;
    // `iterator_at` tells the two apart.
    EXPECT_EQ(this->list->at(0), nullptr);
    EXPECT_NE(this->list->iterator_at(0), nullptr);
}

TYPED_TEST(RIListTyped, EraseAnswersTheNodeNowInPlace) {
    this->fill({this->a, this->b, this->c});
    auto& l = *this->list;
    auto* second = l.head->next;
    // `erase` removes the node after the one given, and null stands for the position before the
    // head. The answer is the node that moved up into the gap, or null if the last one was
    // removed.
    EXPECT_EQ(l.erase(nullptr), second);
    EXPECT_EQ(l.head, second);
    EXPECT_EQ(l.erase(second), nullptr);  // the last node
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->b}));

    // Walking with a predecessor and erasing twice removes two neighbours.
    l.clear();
    this->fill({this->a, this->b, this->c, this->x});
    // `pre` itself is never removed, so it can be reused: the first call drops b and answers c,
    // the second drops c and answers x.
    auto* pre = l.head;
    EXPECT_EQ(l.erase(pre)->elt.get(), this->c);
    EXPECT_EQ(l.erase(pre)->elt.get(), this->x);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a, this->x}));
}

TYPED_TEST(RIListTyped, SpliceErasesUpToCountNodes) {
    struct Case {
        int32_t after;  // position of the given node
        int32_t count;
        std::vector<int32_t> remaining;
        int32_t answer;  // element index of the answer, -1 for null
        bool changed;
    };
    // Counting starts behind the given node. After position 0 a count of 2 erases b and c and
    // answers x; a count of 9 after position 1 stops at the end and answers null. A count of zero
    // or less, or a start at the last node, erases nothing and leaves the flags clear.
    const Case cases[] = {
        {0, 0, {0, 1, 2, 3}, 1, false}, {0, -2, {0, 1, 2, 3}, 1, false}, {0, 2, {0, 3}, 3, true},
        {1, 9, {0, 1}, -1, true},       {3, 5, {0, 1, 2, 3}, -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("after " + std::to_string(k.after) + " count " + std::to_string(k.count));
        auto& l = *this->list;
        l.clear();
        this->fill({this->a, this->b, this->c, this->x});
        auto* node = l.iterator_at(k.after);
        auto* answer = l.splice(node, k.count);
        EXPECT_EQ(answer ? answer->elt.get() : nullptr, k.answer < 0 ? nullptr : this->elements[k.answer].get());
        std::vector<TypeParam*> expected;
        for (int32_t i : k.remaining) expected.push_back(this->elements[i].get());
        EXPECT_EQ(contents(l), expected);
        EXPECT_EQ(l.length, static_cast<int32_t>(expected.size()));
        EXPECT_EQ(l.modified, k.changed);
        EXPECT_EQ(l.pushmod, k.changed);
    }
}

TYPED_TEST(RIListTyped, ClearGivesNodesBackFromTheFront) {
    auto& l = *this->list;
    // Clearing an already empty list still raises `pushmod`, though `modified` stays down.
    l.clear();
    EXPECT_FALSE(l.modified);
    EXPECT_TRUE(l.pushmod);
    EXPECT_EQ(l.length, 0);

    this->fill({this->a, this->b, this->c});
    // The last node has to be looked up before the clear. Nodes go back one by one from the head,
    // so this one ends on top of the pool.
    auto* lastNode = l.iterator_at(2);
    l.clear();
    EXPECT_TRUE(l.modified);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.length, 0);
    EXPECT_EQ(RINode<TypeParam>::ri_pool, lastNode);
    EXPECT_EQ(freeCount<RINode<TypeParam>>(), 3);
}

TYPED_TEST(RIListTyped, ReverseRelinksInPlace) {
    auto& l = *this->list;
    // Both flags are raised even when there is nothing to turn round, as here and with a single
    // node below.
    l.reverse();
    EXPECT_TRUE(l.modified);
    EXPECT_TRUE(l.pushmod);
    this->fill({this->a});
    l.reverse();
    EXPECT_TRUE(l.modified && l.pushmod);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a}));
    l.clear();
    this->fill({this->a, this->b, this->c});
    // An unchanged pool size shows that the existing nodes were relinked and none were taken or
    // given back.
    const auto pooled = freeCount<RINode<TypeParam>>();
    l.reverse();
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->c, this->b, this->a}));
    EXPECT_EQ(l.length, 3);
    EXPECT_EQ(freeCount<RINode<TypeParam>>(), pooled);
}

TYPED_TEST(RIListTyped, PositionsCountFromTheHead) {
    this->fill({this->a, this->b});
    auto& l = *this->list;
    EXPECT_EQ(l.iterator_at(0), l.head);
    // Negative positions count as the head, while a position equal to the length answers null.
    EXPECT_EQ(l.iterator_at(-3), l.head);
    EXPECT_EQ(l.iterator_at(2), nullptr);
    EXPECT_EQ(l.at(1), this->b);
    EXPECT_EQ(l.at(2), nullptr);
}

TYPED_TEST(RIListTyped, SetbeginKeepsTheLength) {
    this->fill({this->a, this->b});
    auto& l = *this->list;
    auto* chain = l.head;
    // Only the head is replaced, so `size()` still says 2 for an empty list. A caller that changes
    // the number of nodes this way has to correct `length` itself.
    l.setbegin(nullptr);
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(l.size(), 2);
    EXPECT_TRUE(l.modified && l.pushmod);
    l.setbegin(chain);  // give the chain back so the list can free it
}

TYPED_TEST(RIListTyped, AKeptLastNodeStaysAValidPosition) {
    this->fill({this->a, this->b, this->c});
    auto& l = *this->list;
    // Removing the head does not disturb other nodes, so this pointer still marks the end when `a`
    // is inserted behind it.
    auto* last = l.iterator_at(l.length - 1);
    auto popped = l.pop_unsafe();
    l.insert(last, popped.get());
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->b, this->c, this->a}));
    EXPECT_EQ(l.length, 3);
}

TYPED_TEST(RIListTyped, MisuseRaisesInsteadOfCorrupting) {
    auto& l = *this->list;
    // The order matters: the first five calls need an empty list, and "erase after last" inserts
    // `a` before it fails. The two after it therefore run on a list of one.
    const std::vector<std::pair<const char*, std::function<void()>>> misuses = {
        {"pop", [&] { l.pop(); }},
        {"pop_unsafe", [&] { l.pop_unsafe(); }},
        {"front", [&] { l.front(); }},
        {"back", [&] { l.back(); }},
        {"erase on empty", [&] { l.erase(nullptr); }},
        {"erase after last", [&] { l.erase(l.insert(nullptr, this->a)); }},
        {"splice after null", [&] { l.splice(nullptr, 1); }},
        {"addAll of null", [&] { l.addAll(nullptr); }},
    };
    for (const auto& [name, misuse] : misuses) EXPECT_THROW(misuse(), core::Error) << name;
    // Only the deliberate insert is left, so the failed calls changed neither the chain nor the
    // length.
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a}));
    EXPECT_EQ(l.length, 1);
}

TYPED_TEST(RIListTyped, DroppingAListDestroysItsNodesAndKeepsThePool) {
    this->fill({this->a, this->b});
    // The weak reference watches the head node without owning it. Dropping the list destroys its
    // nodes, where `clear` would have put them in the pool, so the free count stays 0.
    core::WeakRef<RINode<TypeParam>> node(this->list->head);
    EXPECT_EQ(this->a->refCount(), 2);
    this->list = nullptr;
    EXPECT_TRUE(node.expired());
    EXPECT_EQ(this->a->refCount(), 1);
    EXPECT_EQ(freeCount<RINode<TypeParam>>(), 0);
}

// Each operation's effect on the flags, the length and the free list, from a
// list reading a, b, c with both flags clear.
using RIListEffects = testsupport::FreshPhysics;

TEST_F(RIListEffects, OperationEffectsOnFlagsLengthAndNodes) {
    using E = TestElt;
    struct Case {
        const char* name;
        std::function<void(RIList<E>&, E*)> op;  // the element argument is not in the list
        bool modified, pushmod;
        int32_t lengthChange, nodesTaken;  // negative: given back
    };
    // In each row the length change equals the nodes taken, because a linked node comes from the
    // pool and an unlinked one returns to it. `splice` asks for 5 but finds only two nodes behind
    // the head, so it shows -2.
    const Case cases[] = {
        {"setbegin", [](RIList<E>& l, E*) { l.setbegin(l.head); }, true, true, 0, 0},
        {"add", [](RIList<E>& l, E* o) { l.add(o); }, true, false, 1, 1},
        {"inlined_add", [](RIList<E>& l, E* o) { l.inlined_add(o); }, true, false, 1, 1},
        {"insert", [](RIList<E>& l, E* o) { l.insert(l.head, o); }, true, true, 1, 1},
        {"inlined_insert", [](RIList<E>& l, E* o) { l.inlined_insert(nullptr, o); }, true, true, 1, 1},
        {"pop", [](RIList<E>& l, E*) { l.pop(); }, true, false, -1, -1},
        {"inlined_pop", [](RIList<E>& l, E*) { l.inlined_pop(); }, true, false, -1, -1},
        {"pop_unsafe", [](RIList<E>& l, E*) { l.pop_unsafe(); }, true, false, -1, -1},
        {"inlined_pop_unsafe", [](RIList<E>& l, E*) { l.inlined_pop_unsafe(); }, true, false, -1, -1},
        {"remove found", [](RIList<E>& l, E*) { l.remove(l.at(1)); }, true, true, -1, -1},
        {"inlined_remove found", [](RIList<E>& l, E*) { l.inlined_remove(l.at(2)); }, true, true, -1, -1},
        {"try_remove found", [](RIList<E>& l, E*) { l.try_remove(l.at(0)); }, true, true, -1, -1},
        {"remove absent", [](RIList<E>& l, E* o) { l.remove(o); }, false, false, 0, 0},
        {"erase", [](RIList<E>& l, E*) { l.erase(l.head); }, true, true, -1, -1},
        {"inlined_erase", [](RIList<E>& l, E*) { l.inlined_erase(nullptr); }, true, true, -1, -1},
        {"splice", [](RIList<E>& l, E*) { l.splice(l.head, 5); }, true, true, -2, -2},
        {"clear", [](RIList<E>& l, E*) { l.clear(); }, true, true, -3, -3},
        {"inlined_clear", [](RIList<E>& l, E*) { l.inlined_clear(); }, true, true, -3, -3},
        {"reverse", [](RIList<E>& l, E*) { l.reverse(); }, true, true, 0, 0},
        {"unlink", [](RIList<E>& l, E*) { l.unlink(l.head->next); }, true, true, -1, -1},
        {"addNode", [](RIList<E>& l, E* o) { EXPECT_EQ(l.addNode(o)->elt.get(), o); }, true, false, 1, 1},
        {"removeLinked at a node",
         [](RIList<E>& l, E*) {
             // `link` is passed by reference and is updated by the call. It names the last node
             // here, so it reads null afterwards.
             RINode<E>* link = l.head->next->next;
             l.removeLinked(link->elt.get(), link);
             EXPECT_EQ(link, nullptr);
         },
         true, true, -1, -1},
        {"removeLinked by a walk",
         [](RIList<E>& l, E*) {
             // With a null link the call has to find the element's node itself.
             RINode<E>* link = nullptr;
             l.removeLinked(l.at(1), link);
         },
         true, true, -1, -1},
        {"readers",
         [](RIList<E>& l, E* o) {
             (void)l.begin(), (void)l.empty(), (void)l.size(), (void)l.has(o), (void)l.inlined_has(o);
             (void)l.front(), (void)l.back(), (void)l.iterator_at(1), (void)l.at(2);
         },
         false, false, 0, 0},
    };
    auto elements = makeElements<E>(4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Emptying the pool for each case keeps one operation's nodes out of the next one's count.
        RINode<E>::ri_clearPool();
        auto list = core::make<RIList<E>>();
        for (int i = 2; i >= 0; --i) list->add(elements[static_cast<size_t>(i)].get());
        // Only `modified` needs clearing, since `add` never raised `pushmod`.
        list->modified = false;
        // Spare nodes so that a taking operation shows as a shrinking pool.
        for (int i = 0; i < 3; ++i) RINode<E>::giveBack(new RINode<E>());
        // The pool holds 3 spare nodes here. An `add` leaves 2, which counts as 1 taken; a `clear`
        // leaves 6, which counts as -3.
        const int32_t pooled = freeCount<RINode<E>>();
        k.op(*list, elements[3].get());
        EXPECT_EQ(list->modified, k.modified);
        EXPECT_EQ(list->pushmod, k.pushmod);
        EXPECT_EQ(list->length, 3 + k.lengthChange);
        // Counting the chain itself catches an operation that updates `length` without matching
        // links.
        EXPECT_EQ(static_cast<int32_t>(contents(*list).size()), list->length);
        EXPECT_EQ(pooled - freeCount<RINode<E>>(), k.nodesTaken);
        expectBackwardLinks(*list);
    }
}

// Unlinking a node leaves what removing its element leaves: the same order
// and true backward links, with the node on top of the pool, wherever it
// stands.
TYPED_TEST(RIListTyped, UnlinkingANodeIsRemovingItsElement) {
    const std::vector<TypeParam*> order = {this->a, this->b, this->c, this->x};
    for (size_t at = 0; at < order.size(); ++at) {
        SCOPED_TRACE(at);
        // This second list supplies the expected order by using `remove`, which is sound because
        // the four elements are distinct.
        auto removed = core::make<RIList<TypeParam>>();
        for (auto it = order.rbegin(); it != order.rend(); ++it) removed->add(*it);
        removed->remove(order[at]);

        this->list->clear();
        this->fill(order);
        // The pointer is kept because the node outlives the unlinking: it moves to the pool, where
        // it can still be compared.
        RINode<TypeParam>* node = this->list->iterator_at(static_cast<int32_t>(at));
        this->list->unlink(node);
        EXPECT_EQ(RINode<TypeParam>::ri_pool, node);
        EXPECT_EQ(contents(*this->list), contents(*removed));
        expectBackwardLinks(*this->list);
    }
}

// Inserting after a node and reversing keep the backward links; so does
// `setbegin` after the caller relinked the forward ones.
TYPED_TEST(RIListTyped, BackwardLinksFollowInsertReverseAndSetbegin) {
    auto& l = *this->list;
    this->fill({this->a, this->b});
    l.insert(l.head, this->c);
    // The list reads a, c, b at this point, so the target is b and x becomes the new end.
    l.insert(l.head->next->next, this->x);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->a, this->c, this->b, this->x}));
    expectBackwardLinks(l);
    l.reverse();
    expectBackwardLinks(l);
    // After the reversal the list reads x, b, c, a. The next lines swap the first two nodes
    // through `next` alone, and `setbegin` then has to bring the backward links into line.
    RINode<TypeParam>* first = l.head;
    RINode<TypeParam>* second = first->next;
    first->next = second->next;
    second->next = first;
    l.setbegin(second);
    EXPECT_EQ(contents(l), (std::vector<TypeParam*>{this->b, this->x, this->c, this->a}));
    expectBackwardLinks(l);
}

}  // namespace ri_list_test
