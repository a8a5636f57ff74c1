/*
 * Checks the pooled iterators that loops over typed lists borrow, running the same cases on a list
 * of twins and on a list of results. A loop takes its iterator from iterator(), and the hasNext()
 * that answers false hands it back to ri_pool. The tests therefore compare iterator pointers and
 * the pool's head to see which object is reused, and by which loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/util/TypedIterator.h"
#include "support/FreshPhysics.h"
#include "support/TypedListMembers.h"

namespace typed_iterator_test {

using typed_list_test::Element;
using typed_list_test::MemberTraits;
using typed_list_test::ResultList;
using typed_list_test::TwinIterator;
using typed_list_test::TwinList;

template <class L>
class TypedIteratorTest : public testsupport::FreshPhysics {
protected:
    using Traits = MemberTraits<L>;
    using Iterator = typename L::Iterator;

    // The list holds twins only: the fixture keeps the public elements.
    core::Ref<L> listOf(std::initializer_list<int> numbers) {
        auto list = core::make<L>();
        for (int n : numbers) {
            kept.push_back(Traits::make(n));
            list->push(kept.back());
        }
        return list;
    }
    std::vector<core::Ref<typename Traits::Public>> kept;

    // The elements' texts, as a loop over the list sees them.
    static std::string walk(L& list) {
        std::string out;
        for (auto it = list.iterator(); it->hasNext();) out += it->next()->toString() + " ";
        return out;
    }
};

using Members = ::testing::Types<TwinList, ResultList>;
TYPED_TEST_SUITE(TypedIteratorTest, Members);

TYPED_TEST(TypedIteratorTest, AnEmptyLoopGivesItsIteratorBackAtOnce) {
    auto list = core::make<TypeParam>();
    auto it = list->iterator();
    // The false answer ends the loop: from here `it` refers to a pooled iterator that has let go
    // of its list.
    EXPECT_FALSE(it->hasNext());
    EXPECT_EQ(TypeParam::Iterator::ri_pool, it.get());
    EXPECT_EQ(it->ri_inner, nullptr);
    // This takes the same iterator out again, which leaves the pool with nothing in it.
    EXPECT_EQ(list->iterator(), it);
    EXPECT_EQ(TypeParam::Iterator::ri_pool, nullptr);
}

TYPED_TEST(TypedIteratorTest, LoopsOneAfterAnotherShareOneIterator) {
    auto a = this->listOf({1, 2});
    auto b = this->listOf({3});
    auto first = a->iterator();
    while (first->hasNext()) first->next();
    auto second = b->iterator();
    // The first loop ran to its end, so the second takes the same object, rewound to index 0 and
    // set on b.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->ri_i, 0);
    EXPECT_EQ(second->ri_inner, b);
}

TYPED_TEST(TypedIteratorTest, NestedLoopsUseTwoIteratorsAndTheOuterComesBackLast) {
    auto list = this->listOf({1, 2});
    auto outer = list->iterator();
    core::Ref<typename TypeParam::Iterator> inner;
    int pairs = 0;
    while (outer->hasNext()) {
        outer->next();
        inner = list->iterator();
        EXPECT_NE(inner, outer);
        while (inner->hasNext()) {
            inner->next();
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 4);
    // The pool works as a stack: the inner iterator goes back after each inner walk and the outer
    // one last, so outer is on top with inner below it.
    EXPECT_EQ(TypeParam::Iterator::ri_pool, outer.get());
    EXPECT_EQ(list->iterator(), outer);
    EXPECT_EQ(list->iterator(), inner);
}

TYPED_TEST(TypedIteratorTest, RemovingEachVisitedElementSkipsTheNext) {
    auto list = this->listOf({0, 1, 2, 3, 4});
    std::string visited;
    for (auto it = list->iterator(); it->hasNext();) {
        // The index moves on while a removal shifts the rest down. Once 0 is gone the list is 1 2
        // 3 4 and index 1 reads 2; once 2 is gone it is 1 3 4 and index 2 reads 4.
        auto x = it->next();
        visited += x->toString() + " ";
        list->remove(x);
    }
    const std::string l = MemberTraits<TypeParam>::letter();
    EXPECT_EQ(visited, l + "0 " + l + "2 " + l + "4 ");
}

TYPED_TEST(TypedIteratorTest, AReversedListIsWalkedInItsPublicOrder) {
    auto list = this->listOf({0, 1, 2});
    list->ri_inner->reverse_flag = true;
    const std::string l = MemberTraits<TypeParam>::letter();
    EXPECT_EQ(this->walk(*list), l + "2 " + l + "1 " + l + "0 ");
}

TYPED_TEST(TypedIteratorTest, UseAfterTheWalkOrPastTheEndRaises) {
    auto list = this->listOf({0});
    auto it = list->iterator();
    ASSERT_TRUE(it->hasNext());
    it->next();
    // This error does not end the loop, so hasNext() can still answer false once and give the
    // iterator back. After that both calls raise.
    EXPECT_THROW(it->next(), core::Error);  // past the end
    EXPECT_FALSE(it->hasNext());
    EXPECT_THROW(it->hasNext(), core::Error);
    EXPECT_THROW(it->next(), core::Error);
    EXPECT_THROW(TypeParam::Iterator::get(nullptr), core::Error);
}

TEST(TypedIteratorMembers, ConstructionRaisesTheViewsInternalFlag) {
    // The reset empties the pool, so iterator() has to construct an iterator here. A reused one
    // would report the flag as it stood at its earlier construction.
    rigid_impl::util::RI_Context::reset();
    auto list = core::make<TwinList>();
    auto it = list->iterator();
    EXPECT_TRUE(it->madeWhileInternal);
    EXPECT_FALSE(typed_list_test::TwinView::internal);
    while (it->hasNext()) it->next();
    rigid_impl::util::RI_Context::reset();
    EXPECT_EQ(TwinIterator::ri_pool, nullptr);  // the pool empties with the others
}

}  // namespace typed_iterator_test
