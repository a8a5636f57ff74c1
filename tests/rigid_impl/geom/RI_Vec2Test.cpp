/*
 * Checks the vector type both as a pooled record and as the head and elements of a singly linked
 * list. The pool tests follow a vector through get, giveBack and get again, to see which fields
 * survive. The list tests build a Ring, whose helper clears the head's modified and pushmod flags
 * so that a later check sees just what the operation under test did to them. Elements are compared
 * by identity through raw pointers, while the Ring's own references keep unlinked ones alive. The
 * last test measures stack depth while a long pool chain is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/Error.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "support/FreshPhysics.h"
#include "support/HookCounter.h"

namespace ri_vec2_test {

using rigid_impl::geom::RI_Vec2;

class RI_Vec2Test : public testsupport::FreshPhysics {};

// The pool works as a stack: a goes in first and b second, so b comes out first. Both references
// still name their vectors after giveBack, which is what lets identity be compared. The closing
// check needs a pool that was empty when the test began, since any extra record would still be
// there.
TEST_F(RI_Vec2Test, PoolHandsOutTheLastVectorGivenBackFirst) {
    core::Ref<RI_Vec2> a = RI_Vec2::get(1, 2);
    core::Ref<RI_Vec2> b = RI_Vec2::get(3, 4);
    EXPECT_NE(a, b);
    RI_Vec2::giveBack(a);
    RI_Vec2::giveBack(b);
    EXPECT_EQ(RI_Vec2::get(0, 0), b);
    EXPECT_EQ(RI_Vec2::get(0, 0), a);
    EXPECT_FALSE(RI_Vec2::ri_pool);
}

// Giving back drops the two hooks, and taking again resets weak, the immutable mark, the links and
// the coordinates. The remaining fields keep their old values, so code that takes a vector from
// the pool must not assume that _inuse, modified or length start out cleared.
TEST_F(RI_Vec2Test, TakenVectorIsResetOnlyWhereTheTakerSetsIt) {
    core::Ref<RI_Vec2> v = RI_Vec2::get(1, 2, true);
    testsupport::HookCounter hooks;
    hooks.attach(*v);
    v->weak = true;
    v->_inuse = true;
    v->modified = true;
    v->length = 7;
    RI_Vec2::giveBack(v);
    EXPECT_FALSE(v->_validate);
    EXPECT_FALSE(v->_invalidate);

    core::Ref<RI_Vec2> again = RI_Vec2::get(5, 6);
    ASSERT_EQ(again, v);
    EXPECT_FALSE(again->weak);
    EXPECT_FALSE(again->_immutable);
    EXPECT_EQ(again->outer, nullptr);
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->x, 5);
    EXPECT_EQ(again->y, 6);
    // Left from its earlier use.
    EXPECT_TRUE(again->_inuse);
    EXPECT_TRUE(again->modified);
    EXPECT_EQ(again->length, 7);
}

// The third argument of get sets the immutable mark. A copy is a separate vector with the same
// coordinates, but it inherits neither that mark nor weak.
TEST_F(RI_Vec2Test, GetCarriesTheImmutableMarkAndCopyClearsIt) {
    core::Ref<RI_Vec2> v = RI_Vec2::get(1, 2, true);
    EXPECT_TRUE(v->_immutable);
    v->weak = true;
    core::Ref<RI_Vec2> c = v->copy();
    EXPECT_NE(c, v);
    EXPECT_FALSE(c->_immutable);
    EXPECT_FALSE(c->weak);
    EXPECT_EQ(c->x, 1);
    EXPECT_EQ(c->y, 2);
}

// The first validate and invalidate run with no hook set and must simply return. The invalidate
// hook is handed the vector it was called on.
TEST_F(RI_Vec2Test, HooksRunOnlyWhenSet) {
    core::Ref<RI_Vec2> v = RI_Vec2::get(0, 0);
    v->validate();
    v->invalidate();
    testsupport::HookCounter hooks;
    hooks.attach(*v);
    v->validate();
    v->invalidate();
    EXPECT_EQ(hooks.validates, 1);
    EXPECT_EQ(hooks.invalidates, 1);
    EXPECT_EQ(hooks.lastInvalidated, v.get());
}

TEST_F(RI_Vec2Test, TextUsesTenSignificantDigits) {
    struct Case {
        double x, y;
        const char* text;
    };
    // A third is cut to ten digits, while 0.1 and 2.5 show that no zeros are added to fill up to
    // ten.
    const Case cases[] = {
        {1, 2.5, "{ x: 1 y: 2.5 }"},
        {0.1, -3, "{ x: 0.1 y: -3 }"},
        {1.0 / 3, std::nan(""), "{ x: 0.3333333333 y: nan }"},
    };
    for (const auto& c : cases) EXPECT_EQ(RI_Vec2::get(c.x, c.y)->toString(), c.text);
}

// A ring over three fresh vectors, first to last as given.
struct Ring {
    core::Ref<RI_Vec2> head = core::make<RI_Vec2>();
    std::vector<core::Ref<RI_Vec2>> v;

    // Goes from the last index down because add links at the front: for a count of 3 it adds v[2],
    // v[1], v[0], which leaves v[0] first. The flags are cleared afterwards since add sets
    // modified.
    explicit Ring(int count) {
        for (int i = 0; i < count; ++i) v.push_back(core::make<RI_Vec2>());
        for (int i = count - 1; i >= 0; --i) head->add(v[static_cast<size_t>(i)]);
        clearFlags();
    }
    void clearFlags() {
        head->modified = false;
        head->pushmod = false;
    }
    // Walks from the head's first element until next is null; the chain does not lead back to its
    // start.
    std::vector<RI_Vec2*> elements() const {
        std::vector<RI_Vec2*> out;
        for (RI_Vec2* e = head->begin(); e; e = e->next.get()) out.push_back(e);
        return out;
    }
};

TEST_F(RI_Vec2Test, AddLinksAtTheFrontWithoutPushmod) {
    Ring ring(0);
    auto a = core::make<RI_Vec2>();
    auto b = core::make<RI_Vec2>();
    EXPECT_EQ(ring.head->add(a), a.get());
    ring.head->add(b);
    EXPECT_EQ(ring.elements(), (std::vector<RI_Vec2*>{b.get(), a.get()}));
    EXPECT_TRUE(a->_inuse);
    EXPECT_TRUE(ring.head->modified);
    EXPECT_FALSE(ring.head->pushmod);
    EXPECT_EQ(ring.head->size(), 2);
}

TEST_F(RI_Vec2Test, InsertLinksAfterTheGivenElementOrFirst) {
    Ring ring(2);
    auto x = core::make<RI_Vec2>();
    auto y = core::make<RI_Vec2>();
    // Gives v[0], x, v[1]. The null position below then puts y in front of them all, making four
    // elements.
    ring.head->insert(ring.v[0].get(), x);
    EXPECT_TRUE(ring.head->pushmod);
    ring.head->insert(nullptr, y);
    EXPECT_EQ(ring.elements(), (std::vector<RI_Vec2*>{y.get(), ring.v[0].get(), x.get(), ring.v[1].get()}));
    EXPECT_EQ(ring.head->length, 4);
    EXPECT_TRUE(x->_inuse && y->_inuse);
}

TEST_F(RI_Vec2Test, PopSetsPushmodOnlyWhenTheRingEmpties) {
    Ring ring(2);
    ring.head->pop();
    EXPECT_TRUE(ring.head->modified);
    EXPECT_FALSE(ring.head->pushmod);
    EXPECT_FALSE(ring.v[0]->_inuse);
    // The unlinked element keeps its old successor.
    EXPECT_EQ(ring.v[0]->next, ring.v[1]);
    // pop_unsafe returns the element it unlinks, here the last one, so this is the step that
    // empties the ring and raises pushmod.
    core::Ref<RI_Vec2> last = ring.head->pop_unsafe();
    EXPECT_EQ(last, ring.v[1]);
    EXPECT_TRUE(ring.head->pushmod);
    EXPECT_TRUE(ring.head->empty());
    EXPECT_EQ(ring.head->length, 0);
}

TEST_F(RI_Vec2Test, UnlinkingOperationsAlwaysSetPushmod) {
    struct Case {
        const char* name;
        void (*unlink)(Ring&);
        std::vector<int> left;
    };
    // erase takes the element before the one to unlink, so passing v[0] removes v[1], and null
    // removes the first. The numbers in each row are the indices into v that must remain, in
    // order.
    const Case cases[] = {
        {"erase after first", [](Ring& r) { r.head->erase(r.v[0].get()); }, {0, 2}},
        {"erase first", [](Ring& r) { r.head->erase(nullptr); }, {1, 2}},
        {"remove", [](Ring& r) { r.head->remove(r.v[2].get()); }, {0, 1}},
        {"try_remove", [](Ring& r) { EXPECT_TRUE(r.head->try_remove(r.v[1].get())); }, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ring ring(3);
        c.unlink(ring);
        std::vector<RI_Vec2*> expected;
        for (int i : c.left) expected.push_back(ring.v[static_cast<size_t>(i)].get());
        EXPECT_EQ(ring.elements(), expected);
        EXPECT_TRUE(ring.head->modified);
        EXPECT_TRUE(ring.head->pushmod);
        EXPECT_EQ(ring.head->length, 2);
    }
}

// From v[0], v[1], v[2] the calls unlink v[1], then v[0], then v[2]. The first two are both
// followed by v[2]; after the third nothing is left, hence null.
TEST_F(RI_Vec2Test, EraseAnswersTheElementNowFollowing) {
    Ring ring(3);
    EXPECT_EQ(ring.head->erase(ring.v[0].get()), ring.v[2].get());
    EXPECT_EQ(ring.head->erase(nullptr), ring.v[2].get());
    EXPECT_EQ(ring.head->erase(nullptr), nullptr);
}

// An absent element is not an error: remove returns quietly, try_remove reports false, and neither
// touches the flags or the length.
TEST_F(RI_Vec2Test, RemovingAnAbsentVectorChangesNothing) {
    Ring ring(2);
    auto stranger = core::make<RI_Vec2>();
    ring.head->remove(stranger.get());
    EXPECT_FALSE(ring.head->try_remove(stranger.get()));
    EXPECT_FALSE(ring.head->modified);
    EXPECT_FALSE(ring.head->pushmod);
    EXPECT_EQ(ring.head->length, 2);
}

TEST_F(RI_Vec2Test, PositionalReads) {
    Ring empty(0);
    EXPECT_EQ(empty.head->front(), nullptr);
    EXPECT_EQ(empty.head->back(), nullptr);
    EXPECT_EQ(empty.head->iterator_at(0), nullptr);

    Ring ring(3);
    // An index of zero or below yields the first element, down to the smallest int32_t. An index
    // past the end, such as 3 here, yields null.
    for (int32_t i : {0, -1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(ring.head->iterator_at(i), ring.v[0].get());
    EXPECT_EQ(ring.head->at(2), ring.v[2].get());
    EXPECT_EQ(ring.head->iterator_at(3), nullptr);
    EXPECT_EQ(ring.head->front(), ring.v[0].get());
    EXPECT_EQ(ring.head->back(), ring.v[2].get());
    EXPECT_TRUE(ring.head->has(ring.v[1].get()));
    EXPECT_FALSE(ring.head->has(empty.head.get()));
    EXPECT_EQ(ring.head->elem(), ring.head.get());
}

TEST_F(RI_Vec2Test, SetbeginKeepsTheLength) {
    Ring ring(3);
    // The walk now starts at v[1], yet length stays 3: it is a stored count, not one taken from
    // the links.
    ring.head->setbegin(ring.v[1]);
    EXPECT_EQ(ring.head->begin(), ring.v[1].get());
    EXPECT_EQ(ring.head->length, 3);
    EXPECT_TRUE(ring.head->modified && ring.head->pushmod);
}

TEST_F(RI_Vec2Test, ReverseFlipsTheOrderAndMarksEvenAnEmptyRing) {
    Ring ring(3);
    ring.head->reverse();
    EXPECT_EQ(ring.elements(), (std::vector<RI_Vec2*>{ring.v[2].get(), ring.v[1].get(), ring.v[0].get()}));
    Ring empty(0);
    empty.head->reverse();
    EXPECT_TRUE(empty.head->modified && empty.head->pushmod);
}

TEST_F(RI_Vec2Test, SpliceErasesUpToCountAfterTheGivenElement) {
    Ring ring(4);
    // Erases v[1] and v[2] and answers v[3], the element now following v[0]. The later request for
    // 5 finds just v[3] to erase, stops at the end and answers null.
    EXPECT_EQ(ring.head->splice(ring.v[0].get(), 2), ring.v[3].get());
    EXPECT_EQ(ring.elements(), (std::vector<RI_Vec2*>{ring.v[0].get(), ring.v[3].get()}));
    EXPECT_EQ(ring.head->splice(ring.v[0].get(), 5), nullptr);
    EXPECT_EQ(ring.head->length, 1);
}

TEST_F(RI_Vec2Test, ClearAndAddAllMoveElementsOut) {
    Ring from(2);
    Ring to(1);
    // Elements are taken from the front of one ring and added at the front of the other, so the
    // two that move arrive in reverse order.
    to.head->addAll(*from.head);
    EXPECT_TRUE(from.head->empty());
    EXPECT_EQ(to.elements(), (std::vector<RI_Vec2*>{from.v[1].get(), from.v[0].get(), to.v[0].get()}));
    to.head->clear();
    EXPECT_TRUE(to.head->empty());
    EXPECT_EQ(to.head->length, 0);
    EXPECT_FALSE(to.v[0]->_inuse);

    // A ring's elements are already on it: moving them over is no change.
    Ring self(2);
    self.head->addAll(*self.head);
    EXPECT_EQ(self.elements(), (std::vector<RI_Vec2*>{self.v[0].get(), self.v[1].get()}));
    EXPECT_FALSE(self.head->modified);
}

// An empty ring has no first element to unlink, so these calls throw instead of returning null.
TEST_F(RI_Vec2Test, MisuseOfAnEmptyRingRaises) {
    Ring empty(0);
    EXPECT_THROW(empty.head->pop(), core::Error);
    EXPECT_THROW(empty.head->erase(nullptr), core::Error);
    EXPECT_THROW(empty.head->splice(nullptr, 1), core::Error);
}

// A vector that notes how deep in the stack it is destroyed and how many of
// its kind are still alive.
struct DepthProbe : RI_Vec2 {
    // Stack addresses, with 0 meaning none recorded yet. They assume a stack that grows downwards,
    // so the highest address is the shallowest destructor call and the lowest the deepest.
    static inline std::uintptr_t shallowest = 0;
    static inline std::uintptr_t deepest = 0;
    static inline int alive = 0;

    DepthProbe() { ++alive; }
    ~DepthProbe() override {
        --alive;
        // Volatile keeps this local in memory, so its address tells where the destructor's frame
        // lies.
        volatile char here = 0;
        const auto at = reinterpret_cast<std::uintptr_t>(&here);
        shallowest = shallowest == 0 ? at : std::max(shallowest, at);
        deepest = deepest == 0 ? at : std::min(deepest, at);
    }
};

TEST_F(RI_Vec2Test, ALongPoolIsDroppedWithoutRecursion) {
    // Dropping the chain's first record drops the whole chain, each record at
    // the same depth: a chain dropped by recursion would go one frame deeper
    // per record, measurably on the short chain and past the stack's end on
    // the long one.
    for (const int length : {1000, 200000}) {
        SCOPED_TRACE(length);
        DepthProbe::shallowest = DepthProbe::deepest = 0;
        std::vector<core::Ref<RI_Vec2>> many;
        for (int i = 0; i < length; ++i) many.push_back(core::make<DepthProbe>());
        for (auto& v : many) RI_Vec2::giveBack(v);
        // Drops the test's own references so that the pool chain alone keeps the records alive.
        // Moving the chain's start into first then makes the reset below release the whole chain.
        many.clear();
        core::Ref<RI_Vec2> first = std::move(RI_Vec2::ri_pool);
        first.reset();
        EXPECT_EQ(DepthProbe::alive, 0);
        // Over 1000 records, 4096 bytes would allow about four bytes for each, less than a nested
        // call needs. The short chain runs first and ASSERT leaves the test on failure, so
        // recursion is reported before the long chain can overflow the stack.
        ASSERT_LT(DepthProbe::shallowest - DepthProbe::deepest, 4096u);
    }
}

}  // namespace ri_vec2_test
