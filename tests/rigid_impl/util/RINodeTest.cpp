/*
 * Checks the nodes that lists are built from and the free list they are recycled through. `take`
 * pops a node from the static pool or makes a new one when the pool is empty, and `giveBack`
 * clears the element and pushes the node on top. Each element type has its own pool, even when one
 * type derives from another. The tests hand raw nodes back themselves, since no list owns them.
 */
#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/FreshPhysics.h"

namespace ri_node_test {

using namespace rigid_impl::util;
using namespace rigid_impl::util::ri_test;

// Instantiated once per element type, so each run works on a different static pool.
template <class E>
class RINodeTyped : public testsupport::FreshPhysics {
protected:
    using Node = RINode<E>;
};

using ElementTypes = ::testing::Types<TestElt, TestBase, TestDerived>;
TYPED_TEST_SUITE(RINodeTyped, ElementTypes);

TYPED_TEST(RINodeTyped, NewNodeIsEmptyAndFreeClearsOnlyTheElement) {
    using Node = RINode<TypeParam>;
    Node* n = Node::take();
    EXPECT_EQ(n->next, nullptr);
    EXPECT_EQ(n->elt, nullptr);
    EXPECT_EQ(n->elem(), nullptr);
    EXPECT_EQ(Node::ri_pool, nullptr);  // a new node, the pool stays empty

    auto e = core::make<TypeParam>(1);
    Node* other = Node::take();
    n->elt = e;
    n->next = other;
    n->alloc();
    EXPECT_EQ(n->elem(), e.get());
    EXPECT_EQ(n->next, other);
    n->free();
    EXPECT_EQ(n->elt, nullptr);
    EXPECT_EQ(n->next, other);
    // `free` left the link to `other` in place, so it is cut by hand before the nodes go back one
    // at a time.
    n->next = nullptr;
    Node::giveBack(n);
    Node::giveBack(other);
}

TYPED_TEST(RINodeTyped, FreeListIsLastInFirstOut) {
    using Node = RINode<TypeParam>;
    Node* a = Node::take();
    Node* b = Node::take();
    Node* c = Node::take();
    Node::giveBack(a);
    Node::giveBack(b);
    Node::giveBack(c);
    EXPECT_EQ(freeCount<Node>(), 3);
    EXPECT_EQ(Node::take(), c);
    EXPECT_EQ(Node::take(), b);
    Node* last = Node::take();
    EXPECT_EQ(last, a);
    // The pool chains its nodes through the same `next` field, so `take` must cut that link or the
    // caller would still be tied to the free list.
    EXPECT_EQ(last->next, nullptr);
    EXPECT_EQ(Node::ri_pool, nullptr);
    Node::giveBack(a);
    Node::giveBack(b);
    Node::giveBack(c);
}

TYPED_TEST(RINodeTyped, GivingBackDropsTheElement) {
    using Node = RINode<TypeParam>;
    auto e = core::make<TypeParam>(7);
    Node* n = Node::take();
    n->elt = e;
    EXPECT_EQ(e->refCount(), 2);
    Node::giveBack(n);
    // The reference is dropped on return, not on reuse, so a pooled node keeps no element alive.
    EXPECT_EQ(e->refCount(), 1);
    Node* again = Node::take();
    EXPECT_EQ(again, n);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->elt, nullptr);
    Node::giveBack(again);
}

TYPED_TEST(RINodeTyped, ClearingThePoolDropsItsNodes) {
    using Node = RINode<TypeParam>;
    Node* a = Node::take();
    // Watches the node without owning it, so expiry proves that clearing the pool destroyed it.
    core::WeakRef<Node> watch(a);
    Node::giveBack(a);
    Node::giveBack(Node::take());  // the same node again
    ASSERT_EQ(freeCount<Node>(), 1);
    RI_Context::clearPools();
    EXPECT_EQ(Node::ri_pool, nullptr);
    EXPECT_TRUE(watch.expired());
    Node* fresh = Node::take();
    EXPECT_EQ(fresh->next, nullptr);
    Node::giveBack(fresh);
}

using RINodeFresh = testsupport::FreshPhysics;

TEST_F(RINodeFresh, BaseAndDerivedTypesKeepSeparateFreeLists) {
    auto derived = core::make<RIList<TestDerived>>();
    auto base = core::make<RIList<TestBase>>();
    auto d = core::make<TestDerived>(1);
    derived->add(d.get());
    // The popped node goes to the derived type's pool, where the base list cannot pick it up.
    derived->pop();
    EXPECT_EQ(freeCount<RINode<TestDerived>>(), 1);
    EXPECT_EQ(freeCount<RINode<TestBase>>(), 0);
    base->add(d.get());  // a new base node, not the derived one
    EXPECT_EQ(freeCount<RINode<TestDerived>>(), 1);

    // One element in a list of its own type and of its base type at once.
    derived->add(d.get());
    // This time the pooled derived node is reused, taking the count from 1 to 0.
    EXPECT_EQ(freeCount<RINode<TestDerived>>(), 0);
    // Membership belongs to the nodes, not the element, so leaving the base list does not touch
    // the derived one.
    base->remove(d.get());
    EXPECT_TRUE(derived->has(d.get()));
    EXPECT_EQ(freeCount<RINode<TestBase>>(), 1);
}

TEST(RINode, ClassesAreRegisteredUnderTheirNames) {
    for (const char* name : {"rigid_impl.util.RINode_TestElt", "rigid_impl.util.RIList_TestDerived"}) {
        const core::ClassInfo* info = core::ClassInfo::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->canCreate());
    }
    // A list created by its registered name starts out like one made directly, and its fields can
    // be read by name.
    auto list = core::ClassInfo::find("rigid_impl.util.RIList_TestElt")->create();
    EXPECT_EQ(core::getProperty(*list, "length").asInt(), 0);
    EXPECT_FALSE(core::getProperty(*list, "modified").asBool());
}

}  // namespace ri_node_test
