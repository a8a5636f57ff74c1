/*
 * Checks the arithmetic of the two-component vector by exact numbers or by its text, along with
 * the side effects a caller relies on. Hooks attached to the inner twin count how often an
 * operation refreshes (validates) or reports a change (invalidates). Other tests follow weak
 * arguments into the public pool, where head is the vector released last and ri_pool links to the
 * one released before it. Those tests need the pool empty when they start, since they compare its
 * head and links directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Object.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/HookCounter.h"

namespace vec2_operations_test {

using rigid::geom::Vec2;
using rigid_impl::util::RI_PubPool;

class Vec2OperationsTest : public testsupport::FreshPhysics {};

constexpr double kPi = 3.141592653589793;

TEST_F(Vec2OperationsTest, AngleOfSignedZerosIsZero) {
    struct Case {
        double x, y, angle;
    };
    // A plain atan2(0, -0.0) gives pi, but the second row expects 0, so a vector of zeros has
    // angle 0 whatever the signs. The sign of a zero y still counts when x is negative: (-1, 0)
    // gives pi and (-1, -0.0) gives -pi.
    const Case cases[] = {
        {0, 0, 0}, {-0.0, 0, 0}, {0, -0.0, 0}, {-1, 0, kPi}, {-1, -0.0, -kPi}, {0, 1, kPi / 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Vec2::get(c.x, c.y)->get_angle(), c.angle) << c.x << ", " << c.y;
    // NaN equals nothing, itself included, so this case cannot be a row of the table.
    EXPECT_TRUE(std::isnan(Vec2::get(std::nan(""), 1)->get_angle()));
}

TEST_F(Vec2OperationsTest, SetAngleKeepsTheLengthAndAnswersTheAngleReadBack) {
    auto v = Vec2::get(3, 4);
    EXPECT_DOUBLE_EQ(v->set_angle(kPi / 2), kPi / 2);
    // The cosine of the double nearest to pi / 2 is about 6e-17 rather than 0, and the length 5
    // scales it to about 3e-16, hence the tolerance.
    EXPECT_NEAR(v->get_x(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(v->get_y(), 5);
}

TEST_F(Vec2OperationsTest, WholeTurnsDoNotRotate) {
    // In doubles the sine of 2 * kPi is about -2.4e-16, so putting (1, 2) through the rotation
    // formula would move x slightly off 1. The exact comparisons and the zero hook count therefore
    // show that whole turns skip the write.
    for (double angle : {2 * kPi, 4 * kPi, -2 * kPi, 0.0}) {
        auto v = Vec2::get(1, 2);
        testsupport::HookCounter hooks;
        hooks.attach(*v->ri_inner);
        v->rotate(angle);
        EXPECT_EQ(hooks.invalidates, 0) << angle;
        EXPECT_EQ(v->ri_inner->x, 1);
        EXPECT_EQ(v->ri_inner->y, 2);
    }
}

TEST_F(Vec2OperationsTest, RotateUsesTheStoredNumbersWithoutRefreshing) {
    auto v = Vec2::get(1, 0);
    testsupport::HookCounter hooks;
    hooks.attach(*v->ri_inner);
    v->rotate(kPi / 2);
    EXPECT_EQ(hooks.validates, 0);
    // Both components change, yet the owner hears of it once: the pair is written first and
    // reported afterwards.
    EXPECT_EQ(hooks.invalidates, 1);
    EXPECT_EQ(v->ri_inner->x, std::cos(kPi / 2));  // about 6.1e-17
    EXPECT_EQ(v->ri_inner->y, 1);
}

TEST_F(Vec2OperationsTest, NormaliseInvalidatesPerChangedComponentAndOnceMore) {
    struct Case {
        double x, y;
        double nx, ny;
        int invalidates;
    };
    // For (3, 4) both components change, giving 1 + 1 + 1 = 3 reports; (1, 0) is already of unit
    // length, so only the closing report remains. The value 0.6000000000000001 is 3 * (1 / 5) in
    // doubles, while 3 / 5 would give 0.6, so the order of the arithmetic matters here.
    const Case cases[] = {
        {3, 4, 0.6000000000000001, 0.8, 3},
        {1, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        auto v = Vec2::get(c.x, c.y);
        testsupport::HookCounter hooks;
        hooks.attach(*v->ri_inner);
        EXPECT_EQ(v->normalise(), v);
        EXPECT_EQ(v->ri_inner->x, c.nx);
        EXPECT_EQ(v->ri_inner->y, c.ny);
        EXPECT_EQ(hooks.invalidates, c.invalidates) << c.x << ", " << c.y;
    }
}

TEST_F(Vec2OperationsTest, LengthOperations) {
    auto v = Vec2::get(3, 4);
    EXPECT_EQ(v->get_length(), 5);
    EXPECT_EQ(v->lsq(), 25);
    // The scale is 10 / 5 = 2, which turns (3, 4) into (6, 8).
    EXPECT_EQ(v->set_length(10), 10);
    EXPECT_EQ(v->toString(), "{ x: 6 y: 8 }");

    // A zero vector has no direction to scale. Its length makes the factor infinite, and 0 times
    // infinity is NaN; callers get NaN components, not an exception.
    auto zero = Vec2::get(0, 0);
    zero->set_length(1);
    EXPECT_TRUE(std::isnan(zero->get_x()));
    EXPECT_TRUE(std::isnan(Vec2::get(0, 0)->normalise()->get_y()));
    EXPECT_TRUE(std::isnan(Vec2::get(0, 0)->unit()->get_x()));
}

TEST_F(Vec2OperationsTest, SetLengthTellsTheOwnerEvenWithoutChange) {
    auto v = Vec2::get(3, 4);
    testsupport::HookCounter hooks;
    hooks.attach(*v->ri_inner);
    v->set_length(5);
    // The factor is 5 / 5 = 1, so the same 3 and 4 are stored and the report still goes out,
    // unlike in setxy, which compares first.
    EXPECT_EQ(hooks.invalidates, 1);
}

TEST_F(Vec2OperationsTest, NewVectorResults) {
    struct Case {
        const char* name;
        core::Ref<Vec2> result;
        const char* text;
    };
    // perp maps (x, y) to (-y, x), which is why (1, 0) shows a negative zero. addMul gives 1 + 3 *
    // 2 = 7 and 2 + 4 * 2 = 10. reflect takes (1, -1) about the normal (0, 1): the dot product is
    // -1, so twice the normal is added and (1, 1) results.
    const Case cases[] = {
        {"perp (1, 0)", Vec2::get(1, 0)->perp(), "{ x: -0 y: 1 }"},
        {"perp (0, 1)", Vec2::get(0, 1)->perp(), "{ x: -1 y: 0 }"},
        {"unit", Vec2::get(0, 2)->unit(), "{ x: 0 y: 1 }"},
        {"add", Vec2::get(1, 2)->add(Vec2::get(3, 4)), "{ x: 4 y: 6 }"},
        {"sub", Vec2::get(1, 2)->sub(Vec2::get(3, 5)), "{ x: -2 y: -3 }"},
        {"addMul", Vec2::get(1, 2)->addMul(Vec2::get(3, 4), 2), "{ x: 7 y: 10 }"},
        {"mul", Vec2::get(1, 2)->mul(-2), "{ x: -2 y: -4 }"},
        {"fromPolar", Vec2::fromPolar(2, 0), "{ x: 2 y: 0 }"},
        {"reflect", Vec2::get(0, 1)->reflect(Vec2::get(1, -1)), "{ x: 1 y: 1 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result->toString(), c.text) << c.name;
}

TEST_F(Vec2OperationsTest, InPlaceUpdates) {
    auto v = Vec2::get(1, 2);
    EXPECT_EQ(v->addeq(Vec2::get(1, 1)), v);
    EXPECT_EQ(v->toString(), "{ x: 2 y: 3 }");
    // Each step works on the values the step before it left, so the order of these calls is part
    // of the expectations.
    v->subeq(Vec2::get(1, 2));
    EXPECT_EQ(v->toString(), "{ x: 1 y: 1 }");
    v->muleq(3);
    EXPECT_EQ(v->toString(), "{ x: 3 y: 3 }");
    v->set(Vec2::get(-1, 5));
    EXPECT_EQ(v->toString(), "{ x: -1 y: 5 }");
}

TEST_F(Vec2OperationsTest, AddingAnEqualValueChangesNothing) {
    auto v = Vec2::get(1, 2);
    testsupport::HookCounter hooks;
    hooks.attach(*v->ri_inner);
    v->addeq(Vec2::get(0, 0));
    EXPECT_EQ(hooks.invalidates, 0);
}

TEST_F(Vec2OperationsTest, Products) {
    EXPECT_EQ(Vec2::get(1, 0)->cross(Vec2::get(0, 1)), 1);
    // Swapping the operands of cross flips the sign; the dot products below do not depend on
    // order.
    EXPECT_EQ(Vec2::get(0, 1)->cross(Vec2::get(1, 0)), -1);
    EXPECT_EQ(Vec2::get(1, 2)->dot(Vec2::get(-2, 1)), 0);
    EXPECT_EQ(Vec2::get(1, 2)->dot(Vec2::get(3, 4)), 11);
    EXPECT_EQ(Vec2::dsq(Vec2::get(1, 1), Vec2::get(4, 5)), 25);
    EXPECT_EQ(Vec2::distance(Vec2::get(1, 1), Vec2::get(4, 5)), 5);
}

TEST_F(Vec2OperationsTest, ReleasingOperationsGiveWeakArgumentsBack) {
    struct Case {
        const char* name;
        void (*use)(const core::Ref<Vec2>& receiver, const core::Ref<Vec2>& weak);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. dsq
    // takes the weak vector second and distance takes it first, which covers both argument
    // positions.
    const Case cases[] = {
        {"set", [](auto& r, auto& w) { r->set(w); }},
        {"addeq", [](auto& r, auto& w) { r->addeq(w); }},
        {"subeq", [](auto& r, auto& w) { r->subeq(w); }},
        {"add", [](auto& r, auto& w) { r->add(w); }},
        {"sub", [](auto& r, auto& w) { r->sub(w); }},
        {"addMul", [](auto& r, auto& w) { r->addMul(w, 2); }},
        {"dot", [](auto& r, auto& w) { r->dot(w); }},
        {"cross", [](auto& r, auto& w) { r->cross(w); }},
        {"dsq", [](auto& r, auto& w) { Vec2::dsq(r, w); }},
        {"distance", [](auto& r, auto& w) { Vec2::distance(w, r); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto receiver = Vec2::get(1, 2);
        auto weak = Vec2::weak(3, 4);
        c.use(receiver, weak);
        EXPECT_EQ(weak->ri_inner, nullptr);
        // The vector is in the pool although this test still holds a reference to it, so a caller
        // must not go on using a weak vector after passing it.
        EXPECT_TRUE(RI_PubPool::poolVec2.holds(weak.get()));
        EXPECT_NE(receiver->ri_inner, nullptr);
    }
}

TEST_F(Vec2OperationsTest, ReflectReleasesTheArgumentAndItsTemporaryNormal) {
    auto about = Vec2::get(0, 2);
    auto weak = Vec2::weak(1, -1);
    auto result = about->reflect(weak, true);
    // The length 2 of the mirror vector has no influence: it is reduced to the unit normal (0, 1)
    // first, in a temporary, so the receiver keeps its (0, 2).
    EXPECT_EQ(result->toString(), "{ x: 1 y: 1 }");
    EXPECT_TRUE(result->ri_inner->weak);
    EXPECT_EQ(about->toString(), "{ x: 0 y: 2 }");
    // The argument went back last; the temporary normal just before it.
    ASSERT_EQ(RI_PubPool::poolVec2.head(), weak.get());
    Vec2* normal = weak->ri_pool;
    ASSERT_NE(normal, nullptr);
    // A null link ends the list, so exactly two vectors went back and the result is not one of
    // them.
    EXPECT_EQ(normal->ri_pool, nullptr);
    EXPECT_NE(normal, result.get());
}

TEST_F(Vec2OperationsTest, TheSameWeakVectorGivenTwiceIsReleasedOnce) {
    auto weak = Vec2::weak(1, 1);
    // Both operands must be read before the release, and the second release must be skipped,
    // because disposing a pooled vector raises an error.
    EXPECT_EQ(Vec2::dsq(weak, weak), 0);
    EXPECT_EQ(RI_PubPool::poolVec2.head(), weak.get());
    EXPECT_EQ(weak->ri_pool, nullptr);
}

// The point conversions are templates that need no more of a type than its x and y members.
struct Point : core::Object {
    double x = 0;
    double y = 0;
};

TEST_F(Vec2OperationsTest, PlatformPointConversions) {
    auto v = Vec2::get(1.5, -2);
    core::Ref<Point> made = v->toPoint<Point>();
    EXPECT_EQ(made->x, 1.5);
    EXPECT_EQ(made->y, -2);
    auto given = core::make<Point>();
    EXPECT_EQ(v->toPoint(given), given);
    EXPECT_EQ(given->y, -2);
    auto back = Vec2::fromPoint(*given, true);
    EXPECT_EQ(back->toString(), "{ x: 1.5 y: -2 }");
    EXPECT_TRUE(back->ri_inner->weak);
}

}  // namespace vec2_operations_test
