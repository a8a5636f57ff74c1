/*
 * Checks how a list view wraps an inner list and keeps cached positions and a cached length in
 * step with it. A minimal public list makes the view, and the fixture hangs counting hooks on it
 * for validation and invalidation. Tests then change the inner list or its `modified` and
 * `pushmod` flags directly, call `valmod`, and look at which caches were dropped. The last two
 * tests need no fixture: one takes away the maker of the public list, the other reads class names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Error.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_ListView.h"
#include "rigid_impl/util/RI_TestSupport.h"
#include "support/ErrorExpectations.h"
#include "support/FreshPhysics.h"

namespace rigid_impl::util::ri_test {

// Declared ahead because the member struct takes the public list as a template argument, while
// that class in turn needs the finished view type for its field.
class FakePublicList;
struct FakeViewMember : RI_PooledViewMember<TestElt, FakePublicList, TestElt> {
    static constexpr const char* name = "rigid_impl.util.RI_TestEltList";
    static constexpr const char* outerName = "FakePublicList";
};
using FakeView = RI_ListView<FakeViewMember>;

// The least a public list does with its view: make it and point it back.
class FakePublicList : public core::Object {
public:
    FakePublicList() {
        ri_inner = core::make<FakeView>();
        ri_inner->outer = this;
    }
    core::Ref<FakeView> ri_inner;
};

RI_FACADE_MAKER(FakePublicList)

}  // namespace rigid_impl::util::ri_test

namespace ri_list_view_test {

using namespace rigid_impl::util;
using namespace rigid_impl::util::ri_test;

class ListViewFixture : public testsupport::FreshPhysics {
protected:
    void SetUp() override {
        elements = makeElements<TestElt>(4);
        shown = core::make<FakePublicList>();
        view = shown->ri_inner.get();
        // `ref` binds to the fixture's own function objects, so these must stay alive for as long
        // as the view can call them.
        view->_validate = RI_Fn<void()>::ref(onValidate);
        view->_invalidate = RI_Fn<void(FakeView*)>::ref(onInvalidate);
    }
    // The view's hooks refer to the functions below: drop it first.
    void TearDown() override { shown = nullptr; }

    std::vector<core::Ref<TestElt>> elements;
    core::Ref<FakePublicList> shown;
    // Borrowed from `shown`, which holds the view; it dangles once TearDown has let `shown` go.
    FakeView* view = nullptr;
    int validations = 0;
    std::vector<FakeView*> invalidations;
    // Declared after `shown`, so C++ destroys these functions before it. Without the reset in
    // TearDown, the view would outlive what its hooks refer to.
    std::function<void()> onValidate = [this] { ++validations; };
    std::function<void(FakeView*)> onInvalidate = [this](FakeView* v) { invalidations.push_back(v); };
};

TEST_F(ListViewFixture, NewViewOwnsAnEmptyListAndValidatesOnce) {
    EXPECT_EQ(view->outer, shown.get());
    ASSERT_TRUE(view->inner);
    EXPECT_TRUE(view->inner->empty());
    EXPECT_TRUE(view->_invalidated);
    EXPECT_FALSE(view->zip_length);
    // A new view starts out invalidated, so the first call runs the hook and clears the flag; the
    // second finds nothing to do.
    view->valmod();
    view->valmod();
    EXPECT_EQ(validations, 1);
    EXPECT_FALSE(view->_invalidated);
}

TEST_F(ListViewFixture, InvalidatePassesTheViewAndRearmsValidation) {
    view->valmod();
    view->invalidate();
    // Invalidations are not merged: two calls reach the hook twice. Validation is, so the two
    // `valmod` calls that follow add one to the count, from 1 to 2.
    view->invalidate();
    ASSERT_EQ(invalidations.size(), 2u);
    EXPECT_EQ(invalidations[0], view);
    view->valmod();
    view->valmod();
    EXPECT_EQ(validations, 2);
}

TEST_F(ListViewFixture, ValmodDropsWhatTheListsChangesMadeStale) {
    auto& inner = *view->inner;
    inner.add(elements[0].get());
    inner.add(elements[1].get());
    // Clears the flags left by the two adds, so that the caches filled in next count as fresh and
    // only later changes can drop them.
    view->valmod();
    view->at_ite = inner.head;
    view->at_index = 0;
    // Index 1 of a list of two: the last node, which is what `push_ite` caches.
    view->push_ite = inner.iterator_at(1);
    view->user_length = 2;
    view->zip_length = false;

    // add sets only `modified`: the cursor goes, the tail stays.
    inner.add(elements[2].get());
    view->valmod();
    EXPECT_EQ(view->at_ite, nullptr);
    EXPECT_NE(view->push_ite, nullptr);
    EXPECT_TRUE(view->zip_length);
    EXPECT_FALSE(inner.modified);
    // `valmod` marks the length stale through `zip_length` but computes nothing: the old index 0
    // and length 2 stay in place, and must not be relied on until they are refreshed.
    EXPECT_EQ(view->at_index, 0);
    EXPECT_EQ(view->user_length, 2);

    // An insert sets both flags: the tail goes too.
    view->zip_length = false;
    inner.insert(view->push_ite, elements[3].get());
    view->valmod();
    EXPECT_EQ(view->push_ite, nullptr);
    EXPECT_FALSE(inner.pushmod);

    // `pushmod` alone waits for the next `modified`.
    view->push_ite = inner.head;
    view->zip_length = false;
    // With `modified` false, `valmod` looks no further: the pointer survives and the flag stays
    // raised.
    inner.pushmod = true;
    view->valmod();
    EXPECT_EQ(view->push_ite, inner.head);
    EXPECT_TRUE(inner.pushmod);
    EXPECT_FALSE(view->zip_length);
}

TEST_F(ListViewFixture, ModifiedMarksEveryCacheStale) {
    view->inner->add(elements[0].get());
    view->at_ite = view->push_ite = view->inner->head;
    view->modify_test();
    // Drops the caches at once, with no `valmod` in between, and takes `push_ite` too, which an
    // `add` alone would have left.
    view->modified();
    EXPECT_EQ(view->at_ite, nullptr);
    EXPECT_EQ(view->push_ite, nullptr);
    EXPECT_TRUE(view->zip_length);
}

TEST_F(ListViewFixture, GetShowsAnOwnersListThroughANewPublicList) {
    auto owned = core::make<RIList<TestElt>>();
    owned->add(elements[0].get());
    auto plain = FakeView::get(owned);
    FakeView* v = plain->ri_inner.get();
    // The same list object, not a copy. As it may already hold elements, the length starts out
    // stale here, unlike in a view made with its own empty list.
    EXPECT_EQ(v->inner, owned);
    EXPECT_EQ(v->outer, plain.get());
    EXPECT_FALSE(v->immutable);
    EXPECT_TRUE(v->zip_length);
    EXPECT_TRUE(v->_invalidated);
    EXPECT_FALSE(v->adder);

    // Being immutable is a property of the view: this second one wraps the very list that `plain`
    // shows as changeable.
    auto frozen = FakeView::get(owned, true);
    EXPECT_TRUE(frozen->ri_inner->immutable);
    EXPECT_EQ(frozen->ri_inner->inner, owned);
}

TEST_F(ListViewFixture, DetachingClearsEveryHook) {
    auto veto = [](TestElt*) { return false; };
    // `veto` is a local that dies before TearDown runs, so detaching also keeps the view from
    // holding a reference to it.
    view->adder = RI_Fn<bool(TestElt*)>::ref(veto);
    view->ri_detachHooks();
    EXPECT_FALSE(view->adder);
    EXPECT_FALSE(view->_validate);
    EXPECT_FALSE(view->_invalidate);
    view->invalidate();
    // The view is still invalidated from its creation, so with the hook in place this call would
    // have counted 1.
    view->valmod();
    EXPECT_EQ(validations, 0);
}

TEST(RI_ListView, GetWithoutALinkedPublicListRaises) {
    // The maker is static and shared with the other tests, so it is put back afterwards; left
    // null, later calls of `get` for this public list would raise as well.
    const auto maker = RI_Maker<FakePublicList>::ri_make;
    RI_Maker<FakePublicList>::ri_make = nullptr;
    testsupport::expectErrorWith([] { FakeView::get(core::make<RIList<TestElt>>()); },
                                 {"FakePublicList", "not linked"});
    RI_Maker<FakePublicList>::ri_make = maker;
}

TEST(RI_ListView, ViewsAreNamedAfterTheirMembers) {
    EXPECT_EQ(FakeView::staticClass().name(), "rigid_impl.util.RI_TestEltList");
    EXPECT_STREQ(RI_BodyList_Member::name, "rigid_impl.util.RI_BodyList");
    EXPECT_STREQ(RI_ContactList_Member::name, "rigid_impl.util.RI_ContactList");
    EXPECT_FALSE(FakeView::internal);
}

}  // namespace ri_list_view_test
