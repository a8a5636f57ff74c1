/*
 * Exercises points that are recycled through a static pool, the pool itself, and a variant that
 * reports changes through callbacks. A weak point is one that the operation receiving it puts back
 * into the pool, so the tests count pooled points after each call to see who released what. Since
 * the pool hands out the last element put in, the order of release can be read from the next get.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbCallbackPoint.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/OrbRect.h"

namespace orb_point_test {

using orb::util::OrbCallbackPoint;
using orb::util::OrbPoint;

// Each test starts with an empty point pool.
class OrbPointTest : public ::testing::Test {
protected:
    // The pool is static, so points left by other tests would otherwise falsify the counts.
    void SetUp() override { OrbPoint::_pool.clear(); }
    void TearDown() override { OrbPoint::_pool.clear(); }
    static int32_t pooled() { return OrbPoint::_pool.get_length(); }
};

// Counts calls to destroy, which the pool makes when an element enters it.
class Counted : public core::Object {
public:
    void destroy() { ++destroyed; }
    int destroyed = 0;
};

TEST(OrbPool, LastInFirstOutWithoutDuplicates) {
    orb::util::OrbPool<Counted> pool;
    auto fresh = pool.get();
    EXPECT_EQ(pool.get_length(), 0) << "a new element is not pooled";

    auto a = core::make<Counted>();
    auto b = core::make<Counted>();
    pool.put(a.get());
    pool.put(a.get());
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 1) << "destroyed once, on entering";
    pool.put(b.get());
    // The last one in comes out first: b, then a, after which the pool is empty again.
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);

    pool.preAllocate(0);
    // Zero and negative sizes add nothing.
    pool.preAllocate(-3);
    EXPECT_EQ(pool.get_length(), 0);
    pool.preAllocate(3);
    // Clearing hands back the elements it removed, so their number shows what preAllocate made.
    EXPECT_EQ(pool.clear().size(), 3u);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST_F(OrbPointTest, PutGuardsAgainstTwiceAndGetReusesWithNewValues) {
    auto p = core::make<OrbPoint>(5, 6);
    p->put();
    // The second put finds the point already marked as pooled and does nothing. Stored twice, the
    // same point could be handed to two owners.
    p->put();
    EXPECT_EQ(pooled(), 1);
    EXPECT_TRUE(p->_inPool);
    auto q = OrbPoint::get(1, 2);
    EXPECT_EQ(q, p);
    EXPECT_EQ(q->x, 1);
    EXPECT_EQ(q->y, 2);
    EXPECT_FALSE(q->_inPool);
}

TEST_F(OrbPointTest, PointTakenAgainIsNoLongerWeak) {
    auto w = OrbPoint::weak(3, 4);
    EXPECT_TRUE(w->_weak);
    w->put();
    auto owned = OrbPoint::get();
    // Taking the point again must clear its weak mark; otherwise the next operation given it would
    // pool it while its owner still uses it.
    ASSERT_EQ(owned, w);
    EXPECT_FALSE(owned->_weak);
    // So an operation that releases weak arguments leaves it with its owner.
    auto target = core::make<OrbPoint>();
    target->addPoint(*owned);
    EXPECT_EQ(pooled(), 0);
}

TEST_F(OrbPointTest, WeakArgumentsGoBackExactlyWhereTheRulesSay) {
    auto p = core::make<OrbPoint>(1, 1);
    p->addPoint(*OrbPoint::weak(2, 3));
    EXPECT_EQ(pooled(), 1);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 4);
    // weak() takes the one pooled point out and the call puts it back, so the count goes 1, 0, 1.
    p->subtractPoint(*OrbPoint::weak(1, 1));
    EXPECT_EQ(pooled(), 1) << "the same pooled point came out and went back";
    p->copyFrom(*OrbPoint::weak(9, 9));
    // The weak point came out of the pool, leaving 0, and copyFrom does not return it.
    EXPECT_EQ(pooled(), 0) << "copyFrom keeps a weak argument out";

    OrbPoint::_pool.clear();
    auto from = OrbPoint::weak(0, 0);
    auto to = OrbPoint::weak(3, 4);
    EXPECT_EQ(from->distanceTo(*to), 5);
    // Here the receiver is weak as well, so both points are released by one call.
    EXPECT_EQ(pooled(), 2);
    EXPECT_EQ(OrbPoint::_pool.get(), to) << "the receiver went back first";
}

TEST_F(OrbPointTest, FloorCeilAndContainment) {
    struct Case {
        double x, y;
        bool ceil;
        double ex, ey;
    } cases[] = {{2.9, -2.1, false, 2, -3}, {2.1, -2.9, true, 3, -2}, {-0.5, 0.5, true, 0, 1}};
    for (const auto& c : cases) {
        OrbPoint p(c.x, c.y);
        c.ceil ? p.ceil() : p.floor();
        EXPECT_EQ(p.x, c.ex);
        EXPECT_EQ(p.y, c.ey);
        // Rounding -0.5 up gives negative zero in floating point, and EXPECT_EQ treats that as
        // equal to 0, so the sign bit needs its own check. It covers only x; rows with negative
        // results keep them in y.
        EXPECT_FALSE(std::signbit(p.x)) << "no negative zero from " << c.x;
    }
    for (auto [x, y, inside] : {std::tuple{0.0, 0.0, true}, {10.0, 10.0, true}, {10.0, 0.0, true}, {10.5, 5.0, false}})
        EXPECT_EQ(OrbPoint(x, y).inCoords(0, 0, 10, 10), inside) << x << "," << y;
    EXPECT_TRUE(OrbPoint(10, 10).inOrbRect(orb::util::OrbRect(0, 0, 10, 10)));
}

TEST_F(OrbPointTest, CopyToWithoutTargetTakesAPooledPoint) {
    OrbPoint::_pool.preAllocate(1);
    OrbPoint source(7, 8);
    auto copy = source.copyTo();
    EXPECT_EQ(pooled(), 0);
    EXPECT_EQ(copy->x, 7);
    EXPECT_EQ(copy->y, 8);
}

TEST_F(OrbPointTest, DebugTextAndPairPool) {
    orb::util::LabelValuePair::_pool.clear();
    EXPECT_EQ(OrbPoint(1.23456, 2).toString(), "(x: 1.235 | y: 2)");
    // The text is built from one pair for x and one for y, both returned once the string is made.
    EXPECT_EQ(orb::util::LabelValuePair::_pool.get_length(), 2) << "the pairs went back";
    auto pair = orb::util::LabelValuePair::weak("x", 1);
    EXPECT_EQ(pair->label, "x");
    pair->put();
    // Returning a pair wipes its label and value, so the next user does not see old contents.
    EXPECT_EQ(pair->label, "");
    EXPECT_TRUE(pair->value.isNull());
}

TEST(OrbCallbackPoint, CallbackOrderAndFallback) {
    std::string calls;
    // Builds a callback that appends its letter, so the string records both which callbacks ran
    // and in what order.
    auto record = [&](char c) { return OrbCallbackPoint::Callback([&calls, c](OrbPoint*) { calls += c; }); };

    OrbCallbackPoint single(record('f'));
    single.set_x(1);
    EXPECT_EQ(calls, "f");
    calls.clear();
    single.set(1, 2);
    EXPECT_EQ(calls, "fff") << "one callback stands in for all three";

    calls.clear();
    OrbCallbackPoint three(record('f'), record('g'), record('h'));
    three.set(1, 2);
    // Setting both coordinates reports x, then y, then the pair as a whole.
    EXPECT_EQ(calls, "fgh");
    calls.clear();
    three.set_y(5);
    EXPECT_EQ(calls, "g");

    // Never pooled; destroy drops the callbacks.
    OrbPoint::_pool.clear();
    three.put();
    EXPECT_EQ(OrbPoint::_pool.get_length(), 0);
    three.destroy();
    calls.clear();
    // With the callbacks dropped, setting values must still work and simply report nothing.
    three.set(3, 4);
    EXPECT_EQ(calls, "");
}

}  // namespace orb_point_test
