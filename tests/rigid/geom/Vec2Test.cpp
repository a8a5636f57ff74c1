/*
 * Checks how a public vector and its inner twin are paired, parted and reused, and when writes run
 * the hooks. The twin holds the numbers, the weak mark and the hooks; ri_inner leads to it and
 * outer leads back. Disposing splits the pair into two pools, one of vectors and one of twins, and
 * get joins a pair again from whatever they hold. The wrapper tests go the other way, from a twin
 * the engine owns to a public view of it. Since the pools are shared state, the order in which
 * vectors are taken and disposed decides many of the expected objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/Error.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/HookCounter.h"

namespace vec2_test {

using rigid::geom::Vec2;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::util::RI_PubPool;

class Vec2Test : public testsupport::FreshPhysics {};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(Vec2Test, ConstructorMakesAnOrdinaryVectorOutsideThePool) {
    auto zero = core::make<Vec2>();
    EXPECT_EQ(zero->get_x(), 0);
    EXPECT_EQ(zero->get_y(), 0);
    EXPECT_FALSE(zero->ri_inner->weak);
    EXPECT_EQ(zero->ri_inner->outer, zero.get());
    EXPECT_EQ(zero->ri_pool, nullptr);

    auto three = core::make<Vec2>(3);
    EXPECT_EQ(three->get_x(), 3);
    EXPECT_EQ(three->get_y(), 0);
}

TEST_F(Vec2Test, DisposeGivesTheVectorAndItsTwinBack) {
    auto v = Vec2::get(1, 2);
    // dispose clears v->ri_inner, so the test needs its own reference to look at the twin
    // afterwards.
    core::Ref<RI_Vec2> twin = v->ri_inner;
    testsupport::HookCounter hooks;
    hooks.attach(*twin);
    v->dispose();
    EXPECT_EQ(v->ri_inner, nullptr);
    EXPECT_EQ(RI_PubPool::poolVec2.head(), v.get());
    EXPECT_EQ(RI_Vec2::ri_pool, twin);
    EXPECT_EQ(twin->outer, nullptr);
    // Hooks left on a pooled twin would call the former owner's counter once the twin served
    // another vector.
    EXPECT_FALSE(twin->_validate);
    EXPECT_FALSE(twin->_invalidate);

    // The same object comes back, with a twin taken from the twin pool.
    auto again = Vec2::get(5, 6);
    EXPECT_EQ(again, v);
    EXPECT_EQ(again->ri_inner, twin);
    EXPECT_EQ(again->ri_pool, nullptr);
    EXPECT_EQ(again->toString(), "{ x: 5 y: 6 }");
    EXPECT_NE(Vec2::get(1, 2), v);  // the pool is empty again
}

// The public get pairs a pooled vector with a pooled twin itself and leaves
// every other state of the pools to the engine's own step: from the same
// pools both must hand out the same objects in the same order, set alike.
TEST_F(Vec2Test, GetHandsOutWhatTheEnginesOwnStepHandsOut) {
    // The two runs use different objects, so addresses cannot be compared between them. Places in
    // the order of making can, and the defaulted equality then compares whole runs.
    struct Taken {
        long vector, twin;  // places among the vectors made first; -1 for new ones
        bool weak;
        bool operator==(const Taken&) const = default;
    };
    using Take = core::Ref<Vec2> (*)(double, double, bool);
    const Take takes[] = {[](double x, double y, bool weak) { return Vec2::get(x, y, weak); },
                          [](double x, double y, bool weak) { return RI_Vec2::takePublic(x, y, weak); }};
    std::vector<Taken> runs[2];
    for (int run = 0; run < 2; ++run) {
        // Both runs must start from the same pool state, or a difference in the results would say
        // nothing about the two ways of taking.
        rigid_impl::util::RI_Context::reset();
        std::vector<core::Ref<Vec2>> made;
        std::vector<RI_Vec2*> twins;
        for (int i = 0; i < 3; ++i) {
            made.push_back(Vec2::get(i, i));
            twins.push_back(made.back()->ri_inner.get());
        }
        for (const auto& v : made) v->dispose();
        // The engine takes a twin for itself: the fourth take pairs a pooled
        // vector with a new twin, the fifth makes both.
        core::Ref<RI_Vec2> engineTwin = RI_Vec2::take();
        // made holds references and twins holds raw pointers; &*all[i] yields the object's address
        // for both, so one lambda serves the two lists.
        const auto place = [](const auto& all, const void* p) -> long {
            for (size_t i = 0; i < all.size(); ++i)
                if (static_cast<const void*>(&*all[i]) == p) return static_cast<long>(i);
            return -1;
        };
        std::vector<core::Ref<Vec2>> taken;
        for (int i = 0; i < 5; ++i) {
            // The half makes each take's x distinct, and even takes are weak while odd ones are
            // not, so a value or mark left over from an earlier use would show.
            taken.push_back(takes[run](i + 0.5, -0.0, i % 2 == 0));
            const Vec2& v = *taken.back();
            const RI_Vec2& t = *v.ri_inner;
            EXPECT_EQ(t.outer, &v);
            EXPECT_EQ(v.ri_pool, nullptr);
            EXPECT_FALSE(t._immutable);
            EXPECT_EQ(t.x, i + 0.5);
            // -0.0 == 0 holds, so only the sign bit can tell that the negative zero was stored as
            // given.
            EXPECT_TRUE(std::signbit(t.y));
            runs[run].push_back({place(made, &v), place(twins, &t), t.weak});
        }
        // Five takes outnumber the three pooled vectors, so none may be left.
        EXPECT_TRUE(RI_PubPool::poolVec2.empty());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0][3].twin, -1);
    EXPECT_EQ(runs[0][4].vector, -1);
}

TEST_F(Vec2Test, WeakMarkBelongsToTheTwin) {
    EXPECT_TRUE(Vec2::weak(1, 2)->ri_inner->weak);
    EXPECT_TRUE(Vec2::get(1, 2, true)->ri_inner->weak);
    auto v = Vec2::get(1, 2);
    EXPECT_FALSE(v->ri_inner->weak);
    // The mark of a copy comes from the argument and not from the source, which is an ordinary
    // vector in both calls.
    EXPECT_TRUE(v->copy(true)->ri_inner->weak);
    EXPECT_FALSE(v->copy()->ri_inner->weak);
}

TEST_F(Vec2Test, ComponentWriteRunsTheHooksOnlyOnAChange) {
    struct Case {
        const char* name;
        double stored, written;
        int validates, invalidates;
        bool storedSignBit;
    };
    // The comparison is by number. NaN differs from everything, so it counts as a change whether
    // written or stored. -0 equals +0, so that write is dropped and the stored zero keeps its
    // positive sign. Two refreshes are expected in every row, changed or not.
    const Case cases[] = {
        {"same value", 1, 1, 2, 0, false},      {"new value", 1, 2, 2, 1, false},
        {"NaN written", 1, kNaN, 2, 1, false},  {"NaN stored", kNaN, 1, 2, 1, false},
        {"-0 over +0", 0.0, -0.0, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = Vec2::get(c.stored, 0);
        testsupport::HookCounter hooks;
        hooks.attach(*v->ri_inner);
        v->set_x(c.written);
        EXPECT_EQ(hooks.validates, c.validates);
        EXPECT_EQ(hooks.invalidates, c.invalidates);
        // Without a report there is no last invalidated twin to compare.
        if (c.invalidates) {
            EXPECT_EQ(hooks.lastInvalidated, v->ri_inner.get());
        }
        if (c.written == 0) {
            EXPECT_EQ(std::signbit(v->ri_inner->x), c.storedSignBit);
        }
    }
}

TEST_F(Vec2Test, PairWriteComparesBothAndInvalidatesOnce) {
    auto v = Vec2::get(1, 2);
    testsupport::HookCounter hooks;
    hooks.attach(*v->ri_inner);
    v->setxy(1, 2);
    EXPECT_EQ(hooks.validates, 2);  // x equal, so y is compared after a second refresh
    EXPECT_EQ(hooks.invalidates, 0);
    v->setxy(3, 4);
    // x already differs, so y needs no comparison and this call adds one refresh to the two
    // before.
    EXPECT_EQ(hooks.validates, 3);
    EXPECT_EQ(hooks.invalidates, 1);
    EXPECT_EQ(v->ri_inner->x, 3);
    EXPECT_EQ(v->ri_inner->y, 4);
}

TEST_F(Vec2Test, ImmutableMarkIsNotEnforced) {
    auto v = Vec2::get(1, 2);
    v->ri_inner->_immutable = true;
    EXPECT_EQ(v->set_x(5), 5);
}

TEST_F(Vec2Test, TextRefreshesOnceThenShowsTheTwin) {
    auto v = Vec2::get(1, 2.5);
    testsupport::HookCounter hooks;
    hooks.attach(*v->ri_inner);
    EXPECT_EQ(v->toString(), "{ x: 1 y: 2.5 }");
    // One refresh covers both numbers; reading them through get_x and get_y is not the same in
    // cost.
    EXPECT_EQ(hooks.validates, 1);
}

TEST_F(Vec2Test, WeakArgumentIsReleasedButWeakObjectIsNot) {
    auto weak = Vec2::weak(1, 2);
    auto sum = Vec2::get(0, 0)->add(weak);
    EXPECT_EQ(weak->ri_inner, nullptr);
    EXPECT_EQ(RI_PubPool::poolVec2.head(), weak.get());
    // The result must be taken before the argument is released; in the other order the pool could
    // hand the argument itself back as the sum.
    EXPECT_NE(sum, weak);

    auto object = Vec2::weak(1, 2);
    auto result = object->add(Vec2::get(1, 1));
    // Being weak matters only for an argument. A weak vector whose method is called keeps its
    // twin, and the caller still has to dispose of it.
    EXPECT_NE(object->ri_inner, nullptr);
    EXPECT_TRUE(object->ri_inner->weak);
    EXPECT_EQ(result->toString(), "{ x: 2 y: 3 }");
}

TEST_F(Vec2Test, MisuseRaisesInsteadOfCorruptingThePools) {
    // This vector has to be taken before v is disposed, otherwise get would hand v itself out of
    // the pool again.
    auto live = Vec2::get(0, 0);
    auto v = Vec2::get(1, 2);
    v->dispose();
    EXPECT_THROW(v->dispose(), core::Error);
    EXPECT_THROW(v->get_x(), core::Error);
    EXPECT_THROW(v->set_y(1), core::Error);
    EXPECT_THROW(live->add(v), core::Error);
    EXPECT_THROW(live->add(nullptr), core::Error);
    EXPECT_THROW(Vec2::dsq(nullptr, live), core::Error);
    // Only one vector entered the pool.
    EXPECT_EQ(RI_PubPool::poolVec2.head(), v.get());
    // A second push would have linked v to itself, as it was already the head.
    EXPECT_EQ(v->ri_pool, nullptr);
}

TEST_F(Vec2Test, AVectorThatAnEngineObjectHoldsCannotBeDisposed) {
    auto view = Vec2::get(1, 2);
    view->ri_inner->_inuse = true;  // as an owner marks the twins of its views
    EXPECT_THROW(view->dispose(), core::Error);
    // The refusal comes before anything is changed: the twin is still attached and the pool is
    // still empty.
    EXPECT_NE(view->ri_inner, nullptr);
    EXPECT_EQ(RI_PubPool::poolVec2.head(), nullptr);
}

TEST_F(Vec2Test, WrapperMakesOneViewOverAnEngineTwin) {
    // An empty twin pool ends up holding the view's discarded own twin.
    core::Ref<RI_Vec2> engineTwin = RI_Vec2::get(7, 8);
    ASSERT_EQ(RI_Vec2::ri_pool, nullptr);
    core::Ref<Vec2> view = engineTwin->wrapper();
    EXPECT_EQ(view->ri_inner, engineTwin);
    EXPECT_EQ(engineTwin->outer, view.get());
    ASSERT_NE(RI_Vec2::ri_pool, nullptr);
    EXPECT_EQ(RI_Vec2::ri_pool->outer, nullptr);
    EXPECT_EQ(RI_Vec2::ri_pool->next, nullptr);
    // While the view lives, the twin finds it through outer, so repeated calls give one and the
    // same object.
    EXPECT_EQ(engineTwin->wrapper(), view);
    EXPECT_EQ(view->toString(), "{ x: 7 y: 8 }");

    // A non-empty twin pool keeps its size: the constructor's twin is taken
    // from it and at once given back.
    core::Ref<RI_Vec2> pooled = RI_Vec2::ri_pool;
    core::Ref<RI_Vec2> other = RI_Vec2::get(0, 0);
    // Taking the only pooled twin empties the pool; giving it back restores the single entry that
    // the checks below start from.
    ASSERT_EQ(other, pooled);
    RI_Vec2::giveBack(other);
    // Made directly instead of through the pool, so the pooled twin stays there for the view's
    // constructor to borrow.
    core::Ref<RI_Vec2> second = core::make<RI_Vec2>();
    second->wrapper();
    EXPECT_EQ(RI_Vec2::ri_pool, pooled);
    EXPECT_EQ(RI_Vec2::ri_pool->next, nullptr);
}

TEST_F(Vec2Test, AViewLetGoIsMadeAgainAndLeavesNoDanglingBackPointer) {
    core::Ref<RI_Vec2> engineTwin = RI_Vec2::get(1, 1);
    // The returned reference is a temporary that ends with this statement. The twin does not keep
    // its view alive, so outer has to be cleared when the view goes, and a later call makes a new
    // one.
    engineTwin->wrapper();  // dropped at once
    EXPECT_EQ(engineTwin->outer, nullptr);
    EXPECT_NE(engineTwin->wrapper(), nullptr);
}

}  // namespace vec2_test
