/*
 * Checks the 2 x 3 matrix class: its text form, the hook run on writes, transforming points,
 * combining and inverting matrices, the tests and repairs of orthogonality, and the link between a
 * public matrix and its engine twin. Many checks compare toString, which covers all six entries at
 * once; the numbers there are chosen to come out exact. Where rounding is expected, the checks use
 * a tolerance or the same expression instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "core/Error.h"
#include "rigid/Config.h"
#include "rigid/geom/Mat23.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"

namespace mat23_test {

using rigid::geom::Mat23;
using rigid::geom::Vec2;
using rigid_impl::geom::RI_Mat23;

class Mat23Test : public testsupport::FreshPhysics {};

constexpr double kPi = 3.141592653589793;

// Counts how often a matrix runs its invalidate hook. The hook is bound to this object's address,
// so the counter has to be alive whenever an attached matrix is written. `calls` is never set
// back, so it adds up over all matrices the counter is attached to.
struct InvalidateCounter {
    int calls = 0;
    void onInvalidate() { ++calls; }
    void attach(Mat23& m) {
        m.ri_inner->_invalidate = rigid_impl::util::RI_Fn<void()>::bind<&InvalidateCounter::onInvalidate>(this);
    }
};

TEST_F(Mat23Test, DefaultsAndTextAreTheIdentity) {
    EXPECT_EQ(core::make<Mat23>()->toString(), "{ a: 1 b: 0 c: 0 d: 1 tx: 0 ty: 0 }");
    auto m = core::make<Mat23>(2, 3, 4, 5, 6, 7);
    EXPECT_EQ(m->toString(), "{ a: 2 b: 3 c: 4 d: 5 tx: 6 ty: 7 }");
    // The answer is the same matrix, not a new identity, so calls can be chained.
    EXPECT_EQ(m->reset(), m);
    EXPECT_EQ(m->toString(), "{ a: 1 b: 0 c: 0 d: 1 tx: 0 ty: 0 }");
}

TEST_F(Mat23Test, EveryWriteRunsTheHook) {
    auto m = core::make<Mat23>();
    InvalidateCounter counter;
    counter.attach(*m);
    EXPECT_EQ(m->set_a(1), 1);  // the value already stored
    m->set_ty(5);
    EXPECT_EQ(counter.calls, 2);
    // Setting six entries at once runs the hook once, and so does copying from another matrix: 2 +
    // 1 + 1 = 4.
    m->setAs(1, 2, 3, 4, 5, 6);
    m->set(core::make<Mat23>());
    EXPECT_EQ(counter.calls, 4);
}

TEST_F(Mat23Test, TransformsPointsWithOrWithoutTheTranslation) {
    auto rotation = Mat23::rotation(kPi / 2);
    auto p = rotation->transform(Vec2::get(1, 0));
    // The cosine of the rounded kPi / 2 is a tiny number rather than 0, so the check uses the same
    // expression.
    EXPECT_EQ(p->get_x(), std::cos(kPi / 2));
    EXPECT_EQ(p->get_y(), 1);

    auto shift = Mat23::translation(3, 4);
    EXPECT_EQ(shift->transform(Vec2::get(1, 1))->toString(), "{ x: 4 y: 5 }");
    // With `true` the point is treated as a direction: the shift by (3, 4) is left out. The
    // inverse takes the same flag.
    EXPECT_EQ(shift->transform(Vec2::get(1, 1), true)->toString(), "{ x: 1 y: 1 }");
    EXPECT_EQ(shift->inverseTransform(Vec2::get(3, 4))->toString(), "{ x: 0 y: 0 }");
    EXPECT_EQ(shift->inverseTransform(Vec2::get(3, 4), true)->toString(), "{ x: 3 y: 4 }");
    EXPECT_EQ(Mat23::scale(2, 4)->inverseTransform(Vec2::get(1, 1))->toString(), "{ x: 0.5 y: 0.25 }");
}

TEST_F(Mat23Test, TransformReleasesAWeakPoint) {
    auto weak = Vec2::weak(1, 2);
    // The second argument keeps the translation, the third asks for a weak result.
    auto result = Mat23::scale(2, 2)->transform(weak, false, true);
    EXPECT_EQ(result->toString(), "{ x: 2 y: 4 }");
    EXPECT_TRUE(result->ri_inner->weak);
    EXPECT_EQ(weak->ri_inner, nullptr);
    // The released object itself heads the public pool, ready to be handed out again, so the
    // caller may not go on using it as a point.
    EXPECT_EQ(rigid_impl::util::RI_PubPool::poolVec2.head(), weak.get());
    auto weak2 = Vec2::weak(1, 2);
    // The release does not depend on asking for a weak result, nor on the direction of the
    // transform.
    Mat23::scale(2, 2)->inverseTransform(weak2);
    EXPECT_EQ(weak2->ri_inner, nullptr);
}

TEST_F(Mat23Test, Algebra) {
    // The determinant is 2 * 1 - 1 * 1 = 1, so the inverse has whole entries and the text can be
    // compared exactly.
    auto m = core::make<Mat23>(2, 1, 1, 1, 3, -1);
    EXPECT_EQ(m->get_determinant(), 1);
    EXPECT_EQ(m->inverse()->toString(), "{ a: 1 b: -1 c: -1 d: 2 tx: -4 ty: 5 }");
    EXPECT_EQ(m->concat(m->inverse())->toString(), "{ a: 1 b: 0 c: 0 d: 1 tx: 0 ty: 0 }");
    EXPECT_EQ(m->copy()->toString(), m->toString());
    // Equal text but a different object: a copy can be changed without touching its source.
    EXPECT_NE(m->copy(), m);

    // This transform first, then the argument's.
    auto a = Mat23::translation(1, 0);
    // The origin is shifted to (1, 0) and then turned to (0, 1). In the other order the turn would
    // leave it in place and the result would be (1, 0).
    auto b = Mat23::rotation(kPi / 2);
    auto moved = a->concat(b)->transform(Vec2::get(0, 0));
    EXPECT_NEAR(moved->get_x(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(moved->get_y(), 1);

    // The transpose of a rigid motion is its inverse.
    auto rigid = Mat23::rotation(0.7)->concat(Mat23::translation(2, -3));
    // The translation has to be converted as well, not just carried over, which is why tx and ty
    // are among the compared entries.
    auto t = rigid->transpose();
    auto inv = rigid->inverse();
    for (auto [x, y] : {std::pair{t->get_a(), inv->get_a()},
                        {t->get_b(), inv->get_b()},
                        {t->get_tx(), inv->get_tx()},
                        {t->get_ty(), inv->get_ty()}})
        EXPECT_NEAR(x, y, 1e-12);

    // The determinant is 1 * 4 - 2 * 2 = 0. Inverting does not raise an error but divides by it,
    // so callers that may hold such a matrix have to test for it first.
    auto singular = core::make<Mat23>(1, 2, 2, 4);
    EXPECT_TRUE(std::isinf(singular->inverse()->get_a()));
}

TEST_F(Mat23Test, ConcatOfGeneralMatricesTransformsAsBothInTurn) {
    // Every entry different and none zero or one, so that any entry taken
    // from the wrong place or matrix shows; small integers keep it exact.
    const auto first = core::make<Mat23>(2, 3, 5, 7, 11, 13);
    const auto second = core::make<Mat23>(-17, 19, 23, -29, 31, -37);
    const auto both = first->concat(second);
    // The origin and the unit points pin down all six entries.
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {-4.0, 6.0}}) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        const auto once = both->transform(Vec2::get(x, y));
        // For the origin, the first matrix gives its translation (11, 13), and the second then
        // transforms that point.
        const auto twice = second->transform(first->transform(Vec2::get(x, y)));
        EXPECT_EQ(once->get_x(), twice->get_x());
        EXPECT_EQ(once->get_y(), twice->get_y());
        const auto direction = both->transform(Vec2::get(x, y), true);
        // Both steps drop their translation; keeping it in the first would let (11, 13) leak into
        // the direction.
        const auto directionTwice = second->transform(first->transform(Vec2::get(x, y), true), true);
        EXPECT_EQ(direction->get_x(), directionTwice->get_x());
        EXPECT_EQ(direction->get_y(), directionTwice->get_y());
    }
    // The other order is another transform.
    const auto reversed = second->concat(first)->transform(Vec2::get(1, 0));
    EXPECT_NE(reversed->get_x(), both->transform(Vec2::get(1, 0))->get_x());
}

TEST_F(Mat23Test, PlatformMatrixSwapsBAndC) {
    // Any type with these six fields can serve as the platform matrix; deriving from core::Object
    // lets a core::Ref hold it.
    struct Matrix : core::Object {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    };
    // Six different values make a missing or doubled swap visible, and the way back through
    // fromMatrix has to undo it.
    auto m = core::make<Mat23>(1, 2, 3, 4, 5, 6);
    core::Ref<Matrix> platform = m->toMatrix<Matrix>();
    EXPECT_EQ(platform->b, 3);
    EXPECT_EQ(platform->c, 2);
    EXPECT_EQ(Mat23::fromMatrix(*platform)->toString(), m->toString());
}

TEST_F(Mat23Test, OrthogonalityTests) {
    struct Case {
        const char* name;
        core::Ref<Mat23> m;
        bool singular, orthogonal, equiorthogonal;
    };
    // Orthogonal needs perpendicular axes of length 1, equiorthogonal just perpendicular axes of
    // equal length. Scaling by 2, 2 therefore passes only the second test, and the zero matrix
    // does too, since both its axes have length 0.
    const Case cases[] = {
        {"identity", core::make<Mat23>(), false, true, true},
        {"rotation", Mat23::rotation(0.3), false, true, true},
        {"scale 2, 2", Mat23::scale(2, 2), false, false, true},
        {"scale 1, 2", Mat23::scale(1, 2), false, false, false},
        {"nearly singular", core::make<Mat23>(1, 0, 0, 1e-9), true, false, false},
        {"zero: not singular, as 0 > 0 fails", core::make<Mat23>(0, 0, 0, 0), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m->singular(), c.singular);
        EXPECT_EQ(c.m->orthogonal(), c.orthogonal);
        EXPECT_EQ(c.m->equiorthogonal(), c.equiorthogonal);
    }
}

TEST_F(Mat23Test, TheThresholdsAreReadAtEachUse) {
    auto m = Mat23::scale(1, 1.001);
    EXPECT_FALSE(m->orthogonal());
    double saved = rigid::Config::epsilon;
    // The second axis is 0.001 too long, which the usual tolerance rejects and this one accepts.
    // The matrix itself is unchanged, so the new answer can come only from reading the setting
    // again.
    rigid::Config::epsilon = 1e-2;
    EXPECT_TRUE(m->orthogonal());
    // The setting is shared by the whole program. The check above is an EXPECT, so this line is
    // reached even when it fails.
    rigid::Config::epsilon = saved;
}

TEST_F(Mat23Test, Orthogonalising) {
    EXPECT_EQ(Mat23::scale(2, 3)->orthogonalise()->toString(), "{ a: 1 b: 0 c: 0 d: 1 tx: 0 ty: 0 }");
    // Both axes get the mean of the two lengths, (2 + 3) / 2 = 2.5, where orthogonalise brings
    // each to 1.
    EXPECT_EQ(Mat23::scale(2, 3)->equiorthogonalise()->toString(), "{ a: 2.5 b: 0 c: 0 d: 2.5 tx: 0 ty: 0 }");

    // A sheared matrix comes out orthogonal and keeps its translation.
    auto sheared = core::make<Mat23>(1, 0.3, 0.1, 1, 7, 8);
    sheared->orthogonalise();
    EXPECT_TRUE(sheared->orthogonal());
    EXPECT_EQ(sheared->get_tx(), 7);
    auto equi = core::make<Mat23>(2, 0.3, 0.1, 1);
    equi->equiorthogonalise();
    EXPECT_TRUE(equi->equiorthogonal());

    // An orthogonal matrix is left alone and runs no hook.
    auto rotation = Mat23::rotation(1);
    InvalidateCounter counter;
    // Attached after the rotation is built, so writes made while building it are not counted.
    counter.attach(*rotation);
    rotation->orthogonalise();
    EXPECT_EQ(counter.calls, 0);
    // Otherwise: four scaled entries, four turned entries and one more.
    auto scaled = Mat23::scale(2, 3);
    // The same counter goes on from the 0 just checked, so the 9 calls below all belong to this
    // matrix.
    counter.attach(*scaled);
    scaled->orthogonalise();
    EXPECT_EQ(counter.calls, 9);
}

TEST_F(Mat23Test, WrapperMakesOneMatrixOverAnEngineTwin) {
    auto engineTwin = RI_Mat23::identity();
    engineTwin->setas(2, 0, 0, 2, 1, 1);
    // The view takes over the existing twin instead of copying its values, and the two then point
    // at each other; that link is how a second call finds the same view.
    auto view = engineTwin->wrapper();
    EXPECT_EQ(view->ri_inner, engineTwin);
    EXPECT_EQ(engineTwin->outer, view.get());
    EXPECT_EQ(engineTwin->wrapper(), view);
    EXPECT_EQ(view->toString(), "{ a: 2 b: 0 c: 0 d: 2 tx: 1 ty: 1 }");
    // The constructor's own twin went back to the pool, detached.
    ASSERT_NE(RI_Mat23::ri_pool, nullptr);
    // A twin that still named its old owner in the pool would bring that link along to whoever
    // takes it next.
    EXPECT_EQ(RI_Mat23::ri_pool->outer, nullptr);
}

// The matrix is valid throughout, so the null argument alone causes each error.
TEST_F(Mat23Test, NullArgumentsRaise) {
    auto m = core::make<Mat23>();
    EXPECT_THROW(m->set(nullptr), core::Error);
    EXPECT_THROW(m->concat(nullptr), core::Error);
    EXPECT_THROW(m->transform(nullptr), core::Error);
    EXPECT_THROW(m->inverseTransform(nullptr), core::Error);
}

}  // namespace mat23_test
