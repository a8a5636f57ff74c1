// The containers made over the engine's own element types: each has the
// classes of its name and a free list of its own.
#include <gtest/gtest.h>

#include "core/ClassInfo.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RIList.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/FreshPhysics.h"

namespace ri_instances_test {

using rigid_impl::geom::RI_Vec2;
using rigid_impl::util::RIList_RI_Vec2;
using rigid_impl::util::RINode_RI_Vec2;
using rigid_impl::util::ri_test::freeCount;
using rigid_impl::util::ri_test::TestElt;

class RI_InstancesTest : public testsupport::FreshPhysics {};

TEST_F(RI_InstancesTest, VectorListsAreRegisteredUnderTheirNames) {
    for (const char* name : {"rigid_impl.util.RINode_RI_Vec2", "rigid_impl.util.RIList_RI_Vec2"}) {
        const core::ClassInfo* info = core::ClassInfo::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->canCreate()) << name;
    }
    EXPECT_EQ(RIList_RI_Vec2::staticClass().name(), "rigid_impl.util.RIList_RI_Vec2");
}

// Nodes of vector lists recycle among vector lists only: never through the
// vectors' own free list, nor through another element type's nodes.
TEST_F(RI_InstancesTest, VectorListNodesHaveAFreeListOfTheirOwn) {
    core::Ref<RI_Vec2> a = RI_Vec2::get(1, 2);
    core::Ref<RI_Vec2> b = RI_Vec2::get(3, 4);
    auto list = core::make<RIList_RI_Vec2>();
    list->add(a.get());
    list->add(b.get());
    RINode_RI_Vec2* last = list->head->next;
    list->clear();
    EXPECT_EQ(freeCount<RINode_RI_Vec2>(), 2);
    EXPECT_EQ(freeCount<rigid_impl::util::RINode<TestElt>>(), 0);
    EXPECT_FALSE(RI_Vec2::ri_pool);

    auto other = core::make<RIList_RI_Vec2>();
    other->add(a.get());
    EXPECT_EQ(other->head, last);  // given back last, taken first
    EXPECT_EQ(freeCount<RINode_RI_Vec2>(), 1);

    rigid_impl::util::RI_Context::clearPools();
    EXPECT_EQ(RINode_RI_Vec2::ri_pool, nullptr);
    EXPECT_EQ(other->head->elt, a);
}

// A vector carries links of its own (a ring, its free list); standing in a
// pooled list changes none of its fields, and ring changes leave the list be.
TEST_F(RI_InstancesTest, ListAndRingMembershipDoNotDisturbEachOther) {
    auto ring = core::make<RI_Vec2>();
    core::Ref<RI_Vec2> a = RI_Vec2::get(1, 2);
    core::Ref<RI_Vec2> b = RI_Vec2::get(3, 4);
    ring->add(b);
    ring->add(a);
    auto list = core::make<RIList_RI_Vec2>();
    list->add(b.get());
    list->add(a.get());
    list->reverse();
    EXPECT_EQ(a->next, b);
    EXPECT_TRUE(a->_inuse);
    EXPECT_FALSE(a->modified);
    list->remove(a.get());
    EXPECT_EQ(ring->at(0), a.get());
    EXPECT_TRUE(a->_inuse);

    ring->pop();
    EXPECT_FALSE(a->_inuse);
    EXPECT_EQ(list->length, 1);
    EXPECT_EQ(list->front(), b.get());
}

}  // namespace ri_instances_test
