/*
 * Tests RI_ValuePool, a last-in, first-out stack of objects linked through their own `ri_pool`
 * field. The pool owns a reference to what it holds: giving back adds one, and taking hands it to
 * the caller and clears the link. Tests share one static pool, which is emptied after each of
 * them.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "rigid_impl/util/RI_ValuePool.h"

namespace ri_value_pool_test {

using rigid_impl::util::RI_Context;
using rigid_impl::util::RI_ValuePool;

// A stand-in pooled public value: what the pool needs of Vec2, Vec3, GeomPoly.
class PooledValue : public core::Object {
public:
    // Names the object below this one in the pool; null once the object is taken out.
    PooledValue* ri_pool = nullptr;
};

class ValuePoolFixture : public ::testing::Test {
protected:
    // The static pool outlives each test, so whatever a test leaves in it must go before the next
    // one expects an empty pool.
    void TearDown() override { pool.clear(); }
    static inline RI_ValuePool<PooledValue> pool;
};

TEST_F(ValuePoolFixture, TakeFromAnEmptyPoolAnswersNull) {
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(pool.take(), nullptr);
}

TEST_F(ValuePoolFixture, GivenBackObjectsComeBackLastInFirstOut) {
    auto a = core::make<PooledValue>();
    auto b = core::make<PooledValue>();
    pool.giveBack(a.get());
    pool.giveBack(b.get());
    EXPECT_EQ(pool.head(), b.get());
    // `b` went in last, so it is the head and links down to `a`.
    EXPECT_EQ(b->ri_pool, a.get());
    auto first = pool.take();
    EXPECT_EQ(first, b);
    EXPECT_EQ(first->ri_pool, nullptr);
    auto second = pool.take();
    EXPECT_EQ(second, a);
    EXPECT_EQ(second->ri_pool, nullptr);
    EXPECT_TRUE(pool.empty());
}

TEST_F(ValuePoolFixture, ThePoolKeepsItsObjectsAlive) {
    auto value = core::make<PooledValue>();
    PooledValue* raw = value.get();
    pool.giveBack(raw);
    value = nullptr;  // the pool now holds the only reference
    auto again = pool.take();
    EXPECT_EQ(again.get(), raw);
    // A count of 1 shows that the pool gave up its reference on take().
    EXPECT_EQ(again->refCount(), 1);
}

TEST_F(ValuePoolFixture, GivingBackTwiceIsRefusedWhereverTheObjectLies) {
    auto bottom = core::make<PooledValue>();
    auto middle = core::make<PooledValue>();
    auto top = core::make<PooledValue>();
    for (auto* v : {bottom.get(), middle.get(), top.get()}) pool.giveBack(v);
    // Tried for the bottom, middle and top object, since a check of the head alone would catch
    // only the last.
    for (auto* v : {bottom.get(), middle.get(), top.get()}) EXPECT_THROW(pool.giveBack(v), core::Error);
    EXPECT_THROW(pool.giveBack(nullptr), core::Error);
    // The pool is intact: three takes, then empty.
    EXPECT_EQ(pool.take(), top);
    EXPECT_EQ(pool.take(), middle);
    EXPECT_EQ(pool.take(), bottom);
    EXPECT_TRUE(pool.empty());
    // Taken out, each may be given back again.
    pool.giveBack(bottom.get());
    EXPECT_TRUE(pool.holds(bottom.get()));
    EXPECT_FALSE(pool.holds(top.get()));
}

TEST_F(ValuePoolFixture, ClearingDropsEveryObject) {
    auto value = core::make<PooledValue>();
    // A weak reference does not keep the object alive, so once `value` is null it expires as soon
    // as the pool lets go.
    core::WeakRef<PooledValue> watch(value);
    pool.giveBack(value.get());
    value = nullptr;
    RI_Context::clearPools();  // the pool registered itself on its first give-back
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(pool.head(), nullptr);
    EXPECT_TRUE(watch.expired());
}

TEST(RI_PubPool, PublicPoolsStartEmpty) {
    using rigid_impl::util::RI_PubPool;
    // These pools are static, so the test holds only while nothing run earlier in the process has
    // left an object in them.
    EXPECT_EQ(RI_PubPool::poolVec2.head(), nullptr);
    EXPECT_EQ(RI_PubPool::poolVec3.head(), nullptr);
    EXPECT_EQ(RI_PubPool::poolGeomPoly.head(), nullptr);
}

}  // namespace ri_value_pool_test
