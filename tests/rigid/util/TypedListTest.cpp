/*
 * Checks the public typed lists, running the shared cases on both a list of twins and a list of
 * results. A public list reaches its elements through a view, ri_inner, which wraps an internal
 * list and adds a reverse flag, a cursor for indexed reads, hooks around changes and a delayed
 * refresh. The tests set up that view by hand, call the public methods, and then compare the
 * list's text, the hooks that ran or the view's own fields. The last three cases cover what
 * differs between the two kinds of list, and lists made around an owner's internal list.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/util/TypedList.h"
#include "rigid_impl/util/RI_Fn.h"
#include "support/FreshPhysics.h"
#include "support/TypedListMembers.h"

namespace typed_list_test {

using rigid_impl::util::RI_Fn;

template <class L>
class TypedListTest : public testsupport::FreshPhysics {
protected:
    using Traits = MemberTraits<L>;
    using Public = typename Traits::Public;
    using Ref = core::Ref<Public>;
    using View = typename L::View;

    TypedListTest() {
        for (int32_t i = 0; i < 6; ++i) e.push_back(Traits::make(i));
    }

    // The internal object that the list's element type stores for element i; `e` keeps the public
    // one alive meanwhile.
    auto* twin(int i) { return L::Member::toInternal(e[static_cast<size_t>(i)].get()); }

    // A list whose internal list runs over the given elements from its head.
    core::Ref<L> withInner(std::initializer_list<int> order, bool reversed = false) {
        auto list = core::make<L>();
        std::vector<int> v(order);
        // add() puts each element at the head, so the numbers are added last to first to leave the
        // first one at the head.
        for (auto it = v.rbegin(); it != v.rend(); ++it) list->ri_inner->inner->add(twin(*it));
        list->ri_inner->reverse_flag = reversed;
        return list;
    }

    // The text toString() should give: for a list whose letter is e, {2, 0} becomes "[e2,e0]".
    std::string text(std::initializer_list<int> order) const {
        std::string out = "[";
        for (int i : order) {
            if (out.size() > 1) out += ",";
            out += std::string(Traits::letter()) + std::to_string(i);
        }
        return out + "]";
    }

    // The order in which a view's hooks ran, by name.
    std::vector<std::string> calls;
    // What the adder hook answers; false makes push() and unshift() refuse the element.
    bool adderAnswer = true;
    bool onAdder(Public*) {
        calls.push_back("adder");
        return adderAnswer;
    }
    void onPostAdder(Public*) { calls.push_back("post_adder"); }
    void onSubber(Public*) { calls.push_back("subber"); }
    void onInvalidate(View*) { calls.push_back("invalidate"); }
    void onValidate() { calls.push_back("validate"); }

    // Binds this fixture's recorders to the view's hooks, so the list must not be changed or
    // refreshed once the fixture is gone.
    void hook(L& list) {
        View& v = *list.ri_inner;
        v.adder = RI_Fn<bool(Public*)>::template bind<&TypedListTest::onAdder>(this);
        v.post_adder = RI_Fn<void(Public*)>::template bind<&TypedListTest::onPostAdder>(this);
        v.subber = RI_Fn<void(Public*)>::template bind<&TypedListTest::onSubber>(this);
        v._invalidate = RI_Fn<void(View*)>::template bind<&TypedListTest::onInvalidate>(this);
        v._validate = RI_Fn<void()>::template bind<&TypedListTest::onValidate>(this);
        // A refresh still pending from the setup would otherwise put a "validate" in front of the
        // calls a test expects.
        v._invalidated = false;
        calls.clear();
    }

    std::vector<Ref> e;
};

using Members = ::testing::Types<TwinList, ResultList>;
TYPED_TEST_SUITE(TypedListTest, Members);

TYPED_TEST(TypedListTest, ANewListIsEmpty) {
    auto list = core::make<TypeParam>();
    EXPECT_EQ(list->get_length(), 0);
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->toString(), "[]");
    // The view points back at the public list it belongs to.
    EXPECT_EQ(list->ri_inner->outer, list.get());
}

TYPED_TEST(TypedListTest, InsertionOrders) {
    auto& e = this->e;
    auto pushed = core::make<TypeParam>();
    for (int i : {0, 1, 2}) EXPECT_TRUE(pushed->push(e[i]));
    EXPECT_EQ(pushed->toString(), this->text({0, 1, 2}));
    EXPECT_EQ(pushed->get_length(), 3);

    auto unshifted = core::make<TypeParam>();
    unshifted->unshift(e[0]);
    unshifted->unshift(e[1]);
    EXPECT_EQ(unshifted->toString(), this->text({1, 0}));

    auto added = core::make<TypeParam>();
    added->add(e[0]);
    added->add(e[1]);
    EXPECT_EQ(added->toString(), this->text({1, 0}));

    auto reversed = core::make<TypeParam>();
    reversed->ri_inner->reverse_flag = true;
    // add() goes to the internal head whatever the flag says, and on a reversed view that is the
    // public end. unshift() follows the public order, so 2 lands in front.
    reversed->add(e[0]);
    reversed->add(e[1]);
    EXPECT_EQ(reversed->toString(), this->text({0, 1}));
    reversed->unshift(e[2]);
    EXPECT_EQ(reversed->toString(), this->text({2, 0, 1}));
}

TYPED_TEST(TypedListTest, FromArrayAndCopy) {
    auto& e = this->e;
    auto list = TypeParam::fromArray({e[0], e[1], e[2]});
    EXPECT_EQ(list->toString(), this->text({0, 1, 2}));
    list->ri_inner->reverse_flag = true;
    // The reversed list reads 2 1 0. The copy stores that order directly with its own flag down,
    // and it shares the elements instead of cloning them.
    auto copy = list->copy();
    EXPECT_NE(copy, list);
    EXPECT_FALSE(copy->ri_inner->reverse_flag);
    EXPECT_EQ(copy->toString(), list->toString());
    EXPECT_EQ(copy->at(0), list->at(0));
}

TYPED_TEST(TypedListTest, MergeAddsTheMissingElementsAsAddDoes) {
    auto& e = this->e;
    auto xs = TypeParam::fromArray({e[0], e[1], e[2]});
    auto empty = core::make<TypeParam>();
    // The elements are read as 0, 1, 2 and each goes in front of the one before, so they end up as
    // 2 1 0.
    empty->merge(xs);
    EXPECT_EQ(empty->toString(), this->text({2, 1, 0}));

    auto holdsOne = TypeParam::fromArray({e[1]});
    // 1 is already there and is skipped; 0 and then 2 go in front of it.
    holdsOne->merge(xs);
    EXPECT_EQ(holdsOne->toString(), this->text({2, 0, 1}));

    auto reversed = TypeParam::fromArray({e[1]});
    reversed->ri_inner->reverse_flag = true;
    // On a reversed view the same additions land at the public end: 1, then 0, then 2.
    reversed->merge(xs);
    EXPECT_EQ(reversed->toString(), this->text({1, 0, 2}));

    // Merged into itself, the list finds every element present, so the walk changes nothing.
    xs->merge(xs);
    EXPECT_EQ(xs->toString(), this->text({0, 1, 2}));
    EXPECT_THROW(xs->merge(nullptr), core::Error);
}

TYPED_TEST(TypedListTest, AReversedViewShowsTheInternalListBackwards) {
    auto& e = this->e;
    auto list = this->withInner({0, 1, 2}, true);
    EXPECT_EQ(list->at(0), e[2]);
    EXPECT_EQ(list->toString(), this->text({2, 1, 0}));
    // The public end of a reversed view is the internal head, so pop() takes 0 and shift() takes 2
    // from the internal tail.
    EXPECT_EQ(list->pop(), e[0]);
    EXPECT_EQ(list->shift(), e[2]);
    EXPECT_EQ(list->toString(), this->text({1}));
}

TYPED_TEST(TypedListTest, TheCursorWalksForwardAndRestartsWhenAskedForLess) {
    auto list = this->withInner({0, 1, 2, 3, 4});
    auto& v = *list->ri_inner;
    list->at(1);
    // The cursor is the last index read with its node, at_index and at_ite. It lets at() go on
    // from there instead of walking from the head.
    auto* second = v.at_ite;
    list->at(2);
    EXPECT_EQ(v.at_ite, second->next);  // one step from the cursor
    list->at(3);
    // Index 1 lies behind the cursor at 3 and the walk only goes forward, so it starts again at
    // the head and reaches the same node as before.
    list->at(1);
    EXPECT_EQ(v.at_index, 1);
    EXPECT_EQ(v.at_ite, second);
    list->push(this->e[5]);
    // Called for the refresh it runs; the length itself does not matter here.
    list->get_length();
    EXPECT_EQ(v.at_ite, nullptr);  // a change drops the cursor at the next refresh
}

TYPED_TEST(TypedListTest, PushRunsTheHooksInOrderAndTheAdderMayRefuse) {
    auto list = core::make<TypeParam>();
    this->hook(*list);
    EXPECT_TRUE(list->push(this->e[0]));
    // The adder has to come first, since its answer decides whether anything is added. post_adder
    // runs after the view has been marked as changed.
    EXPECT_EQ(this->calls, (std::vector<std::string>{"adder", "invalidate", "post_adder"}));

    this->calls.clear();
    this->adderAnswer = false;
    EXPECT_FALSE(list->push(this->e[1]));
    EXPECT_FALSE(list->unshift(this->e[1]));
    // The "validate" is the refresh left over from the first push. A refused call runs neither
    // invalidate nor post_adder, so the second refusal has nothing to refresh.
    EXPECT_EQ(this->calls, (std::vector<std::string>{"validate", "adder", "adder"}));
    EXPECT_EQ(list->ri_inner->inner->length, 1);
}

TYPED_TEST(TypedListTest, RemoveFindsTheElementNearestTheHead) {
    auto& e = this->e;
    auto list = this->withInner({0, 1, 0});
    this->hook(*list);
    EXPECT_FALSE(list->remove(e[3]));
    // An element that is not in the list is reported by the false answer alone; no hook runs for
    // it.
    EXPECT_EQ(this->calls, (std::vector<std::string>{}));
    EXPECT_TRUE(list->remove(e[0]));
    EXPECT_EQ(this->calls, (std::vector<std::string>{"subber", "invalidate"}));
    EXPECT_EQ(list->toString(), this->text({1, 0}));
}

TYPED_TEST(TypedListTest, WithDontremoveTheSubberTakesTheElementOut) {
    auto& e = this->e;
    auto list = this->withInner({0, 1, 2});
    auto& v = *list->ri_inner;
    // With this flag the view calls the subber and leaves the unlinking to it, so the subber below
    // has to take the element out of the internal list itself.
    v.dontremove = true;
    struct Owner {
        TypeParam* list;
        void subber(typename TypedListTest<TypeParam>::Public* x) {
            list->ri_inner->inner->remove(TypeParam::Member::toInternal(x));
        }
    } owner{list.get()};
    v.subber = RI_Fn<void(typename TypedListTest<TypeParam>::Public*)>::template bind<&Owner::subber>(&owner);
    EXPECT_EQ(list->pop(), e[2]);
    // Exactly one element is gone, so the view did not remove a second one after the subber had
    // done so.
    EXPECT_EQ(list->get_length(), 2);
    list->clear();
    EXPECT_TRUE(list->empty());
}

TYPED_TEST(TypedListTest, PopAndShiftTakeTheEnds) {
    auto& e = this->e;
    auto list = TypeParam::fromArray({e[0], e[1], e[2]});
    list->at(2);  // a cursor on the last node
    EXPECT_EQ(list->pop(), e[2]);
    // pop() unlinked the node the cursor stood on, so the cursor has to go at once and not wait
    // for the next refresh.
    EXPECT_EQ(list->ri_inner->at_ite, nullptr);
    EXPECT_EQ(list->shift(), e[0]);
    EXPECT_EQ(list->pop(), e[1]);
    EXPECT_TRUE(list->empty());
}

TYPED_TEST(TypedListTest, ClearRemovesEveryElementThroughTheSubber) {
    auto list = this->withInner({0, 1, 2});
    this->hook(*list);
    list->clear();
    EXPECT_TRUE(list->empty());
    int subbers = 0;
    // Other hooks run between the subbers, so only those are counted: one for each of the three
    // elements.
    for (auto& c : this->calls) subbers += c == "subber";
    EXPECT_EQ(subbers, 3);
}

TYPED_TEST(TypedListTest, FilterKeepsWhatTheFunctionAccepts) {
    auto& e = this->e;
    auto list = TypeParam::fromArray({e[0], e[1], e[2], e[3], e[4]});
    int seen = 0;
    // `seen` runs from 0 to 4, so the even positions stay. The result holds only if each element
    // is asked once, in order, even after its neighbour was removed.
    list->filter([&](const auto&) { return seen++ % 2 == 0; });
    EXPECT_EQ(list->toString(), this->text({0, 2, 4}));
    list->filter([](const auto&) { return false; });
    EXPECT_TRUE(list->empty());
}

TYPED_TEST(TypedListTest, ErrorsOfTheFunctionEndTheWalkQuietly) {
    auto& e = this->e;
    auto list = TypeParam::fromArray({e[0], e[1], e[2]});
    int calls = 0;
    auto answer = list->foreach ([&](const auto&) {
        // The error is swallowed by foreach, which stops at the second element and still returns
        // the list.
        if (++calls == 2) throw std::runtime_error("stop");
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(answer, list);
    // The abandoned walk gave its iterator back.
    auto* pooled = TypeParam::Iterator::ri_pool;
    ASSERT_NE(pooled, nullptr);
    EXPECT_EQ(list->iterator().get(), pooled);

    calls = 0;
    // The filter stops at the second element as well, and the elements it did not accept before
    // the error stay in the list.
    list->filter([&](const auto&) -> bool {
        if (++calls == 2) throw std::runtime_error("stop");
        return true;
    });
    EXPECT_EQ(list->get_length(), 3);

    // A null function is no error: both calls return the list unchanged.
    EXPECT_EQ(list->foreach (nullptr), list);
    EXPECT_EQ(list->filter(nullptr), list);
    EXPECT_EQ(list->toString(), this->text({0, 1, 2}));
}

TYPED_TEST(TypedListTest, EmptyDoesNotRunAPendingRefill) {
    auto list = core::make<TypeParam>();
    this->hook(*list);
    list->ri_inner->_invalidated = true;
    // empty() answers from what the internal list holds now, while get_length() below first brings
    // the view up to date.
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(this->calls.empty());
    list->get_length();
    EXPECT_EQ(this->calls, (std::vector<std::string>{"validate"}));
}

TYPED_TEST(TypedListTest, OutOfRangeIndicesAndEmptyRemovalsRaise) {
    auto list = TypeParam::fromArray({this->e[0]});
    // Index 1 equals the length, so it is the first one out of range.
    EXPECT_THROW(list->at(1), core::Error);
    EXPECT_THROW(list->at(-1), core::Error);
    list->pop();
    EXPECT_THROW(list->pop(), core::Error);
    EXPECT_THROW(list->shift(), core::Error);
    EXPECT_FALSE(list->remove(nullptr));  // an empty list reads no argument
}

TEST(TypedListMembers, ListsOfTwinsRefuseNullsAndDeepCopies) {
    auto list = core::make<TwinList>();
    EXPECT_THROW(list->push(nullptr), core::Error);
    EXPECT_THROW(list->has(nullptr), core::Error);
    // The list needs an element here, because on an empty list remove(nullptr) answers false
    // without looking at its argument.
    list->push(core::make<Element>(1));
    EXPECT_THROW(list->remove(nullptr), core::Error);
    EXPECT_THROW(list->copy(true), core::Error);
}

TEST(TypedListMembers, ResultListsHoldNullsAndDeepCopyIntoNulls) {
    auto list = core::make<ResultList>();
    EXPECT_TRUE(list->push(nullptr));
    list->push(core::make<Result>(1));
    EXPECT_EQ(list->toString(), "[NULL,r1]");
    EXPECT_TRUE(list->has(nullptr));
    // A deep copy keeps the length but holds null in every place, also where the list had r1.
    EXPECT_EQ(list->copy(true)->toString(), "[NULL,NULL]");
    EXPECT_TRUE(list->remove(nullptr));
    EXPECT_EQ(list->toString(), "[r1]");
}

TEST(TypedListMembers, OwnersMakeTheirPublicListsThroughTheView) {
    auto inner = core::make<rigid_impl::util::RIList<Twin>>();
    auto element = core::make<Element>(7);
    inner->add(element->ri_inner.get());
    // The view wraps the owner's own internal list without copying it, and the second argument
    // makes the view immutable.
    core::Ref<TwinList> shown = TwinView::get(inner, true);
    EXPECT_TRUE(shown->ri_inner->immutable);
    EXPECT_EQ(shown->ri_inner->inner, inner);
    EXPECT_EQ(shown->toString(), "[e7]");
    // Only the twin was stored, and at() leads back from it to the public element.
    EXPECT_EQ(shown->at(0), element);
}

}  // namespace typed_list_test
