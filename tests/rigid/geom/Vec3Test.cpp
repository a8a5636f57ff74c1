/*
 * Checks the three-component vector: its text, lengths, writes and reuse through the public pool.
 * Unlike the two-component vector, it keeps its twin while pooled, so reuse has to reset the
 * twin's state in place. The immutable mark on the twin is what refuses a dispose here.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "rigid/geom/Vec3.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"

namespace vec3_test {

using rigid::geom::Vec3;
using rigid_impl::util::RI_PubPool;

class Vec3Test : public testsupport::FreshPhysics {};

// The hook is bound to this object's address, so the counter must outlive every call that can
// refresh the vector.
struct ValidateCounter {
    int calls = 0;
    void onValidate() { ++calls; }
};

TEST_F(Vec3Test, ConstructorAndText) {
    EXPECT_EQ(core::make<Vec3>()->toString(), "{ x: 0 y: 0 z: 0 }");
    EXPECT_EQ(core::make<Vec3>(1, 2, 3)->toString(), "{ x: 1 y: 2 z: 3 }");
    // A third is cut to ten digits in the text, and the omitted z defaults to 0.
    EXPECT_EQ(core::make<Vec3>(1.0 / 3, -0.5)->toString(), "{ x: 0.3333333333 y: -0.5 z: 0 }");
}

TEST_F(Vec3Test, GetReusesADisposedVectorWithAFreshTwinState) {
    auto v = Vec3::get(4, 5, 6);
    auto twin = v->ri_inner;
    ValidateCounter counter;
    twin->_validate = rigid_impl::util::RI_Fn<void()>::bind<&ValidateCounter::onValidate>(&counter);
    v->dispose();
    EXPECT_EQ(RI_PubPool::poolVec3.head(), v.get());
    EXPECT_EQ(v->ri_inner, twin);  // the twin stays while pooled

    auto again = Vec3::get(1, 2, 3);
    EXPECT_EQ(again, v);
    EXPECT_EQ(again->ri_inner, twin);
    EXPECT_FALSE(twin->immutable);
    // The hook set above must be gone by the time the vector is handed out again, or its new user
    // would run the old counter.
    EXPECT_FALSE(twin->_validate);
    EXPECT_EQ(again->toString(), "{ x: 1 y: 2 z: 3 }");
}

TEST_F(Vec3Test, WritesStoreWithoutAChangeTestAndRefreshOnce) {
    auto v = Vec3::get(1, 2, 3);
    ValidateCounter counter;
    v->ri_inner->_validate = rigid_impl::util::RI_Fn<void()>::bind<&ValidateCounter::onValidate>(&counter);
    EXPECT_EQ(v->set_y(2), 2);
    // Even a write of the value already there costs one refresh.
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(Vec3Test, LengthAndSetters) {
    auto v = Vec3::get(1, 2, 2);
    EXPECT_EQ(v->get_length(), 3);
    EXPECT_EQ(v->lsq(), 9);
    // The length is sqrt(1 + 4 + 4) = 3, so the factor is 2 and (1, 2, 2) becomes (2, 4, 4).
    EXPECT_EQ(v->set_length(6), 6);
    EXPECT_EQ(v->toString(), "{ x: 2 y: 4 z: 4 }");
    auto w = Vec3::get();
    EXPECT_EQ(w->set(v), w);
    EXPECT_EQ(w->toString(), "{ x: 2 y: 4 z: 4 }");
    EXPECT_EQ(v->ri_inner->x, 2);  // the argument is neither changed nor released
    EXPECT_EQ(w->setxyz(-1, 0, 1)->toString(), "{ x: -1 y: 0 z: 1 }");
}

TEST_F(Vec3Test, XyIsAPooledTwoVector) {
    auto xy = Vec3::get(1, 2, 3)->xy(true);
    EXPECT_EQ(xy->toString(), "{ x: 1 y: 2 }");
    EXPECT_TRUE(xy->ri_inner->weak);
    EXPECT_FALSE(Vec3::get(1, 2, 3)->xy()->ri_inner->weak);
}

TEST_F(Vec3Test, DisposingTwiceOrDisposingAnEngineViewRaises) {
    auto v = Vec3::get(1, 2, 3);
    auto w = Vec3::get(4, 5, 6);
    v->dispose();
    w->dispose();
    // As the first one pushed, v has a null ri_pool just like a vector outside the pool, so the
    // link alone cannot show that it was already disposed.
    EXPECT_THROW(v->dispose(), core::Error);  // the bottom of the pool, not its head
    EXPECT_EQ(RI_PubPool::poolVec3.head(), w.get());
    EXPECT_EQ(w->ri_pool, v.get());
    EXPECT_EQ(v->ri_pool, nullptr);

    auto view = core::make<Vec3>();
    view->ri_inner->immutable = true;  // as a body lends its constraint velocity
    EXPECT_THROW(view->dispose(), core::Error);
    EXPECT_THROW(Vec3::get()->set(nullptr), core::Error);
}

}  // namespace vec3_test
