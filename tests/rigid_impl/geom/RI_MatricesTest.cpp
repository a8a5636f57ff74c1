// The small geometry records: the pooled affine matrix, the general matrix and
// the distance helpers.

#include <gtest/gtest.h>

#include "rigid_impl/geom/RI_Mat23.h"
#include "rigid_impl/geom/RI_MatMN.h"
#include "rigid_impl/geom/RI_VecMath.h"
#include "support/FreshPhysics.h"

namespace ri_matrices_test {

using rigid_impl::geom::RI_Mat23;
using rigid_impl::geom::RI_MatMN;
using rigid_impl::geom::RI_VecMath;

// Checks matrix reuse through a shared pool, the invalidate hook, matrix sizing and distances. The
// pool is a static linked list, so the first test pushes a matrix back by hand and expects the
// next take to return that same object. The other tests share no state with one another.
class RI_MatricesTest : public testsupport::FreshPhysics {};

struct CallCounter {
    int calls = 0;
    void onInvalidate() { ++calls; }
};

TEST_F(RI_MatricesTest, PooledMatrixKeepsItsEntriesUntilTheTakerSetsThem) {
    auto fresh = RI_Mat23::get();
    EXPECT_EQ(fresh->a, 0);
    EXPECT_EQ(fresh->d, 0);
    fresh->setas(2, 3, 4, 5, 6, 7);
    // The old head must move into next before the head is replaced; in the other order the matrix
    // would link to itself.
    fresh->next = std::move(RI_Mat23::ri_pool);
    RI_Mat23::ri_pool = fresh;

    auto taken = RI_Mat23::get();
    ASSERT_EQ(taken, fresh);
    EXPECT_EQ(taken->next, nullptr);
    // Taking unlinks the matrix but clears no entries, so 6 from setas is still there.
    EXPECT_EQ(taken->tx, 6);

    taken->next = std::move(RI_Mat23::ri_pool);
    RI_Mat23::ri_pool = taken;
    // The reused matrix holds 2 to 7, so identity has to write all six entries.
    auto identity = RI_Mat23::identity();
    ASSERT_EQ(identity, fresh);
    EXPECT_EQ(identity->a, 1);
    EXPECT_EQ(identity->b, 0);
    EXPECT_EQ(identity->c, 0);
    EXPECT_EQ(identity->d, 1);
    EXPECT_EQ(identity->tx, 0);
    EXPECT_EQ(identity->ty, 0);
}

TEST_F(RI_MatricesTest, StoringEntriesRunsNoHookButInvalidateDoes) {
    auto m = RI_Mat23::get();
    CallCounter counter;
    m->_invalidate = rigid_impl::util::RI_Fn<void()>::bind<&CallCounter::onInvalidate>(&counter);
    m->setas(1, 2, 3, 4, 5, 6);
    auto other = RI_Mat23::get();
    other->set(*m);
    // Only m carries the hook, so this is the set that could raise the count.
    m->set(*other);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_EQ(other->ty, 6);
    m->invalidate();
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(RI_MatricesTest, GeneralMatrixHoldsRowsTimesColumnsZeros) {
    struct Case {
        int32_t m, n;
        size_t entries;
    };
    // The signed product decides the size: -2 x 3 gives -6 and no entries, while -2 x -3 gives 6.
    const Case cases[] = {{2, 3, 6}, {0, 5, 0}, {-2, 3, 0}, {-2, -3, 6}};
    for (const auto& c : cases) {
        RI_MatMN matrix(c.m, c.n);
        EXPECT_EQ(matrix.x.size(), c.entries) << c.m << " x " << c.n;
        for (double v : matrix.x) EXPECT_EQ(v, 0);
    }
}

TEST_F(RI_MatricesTest, DistanceHelpers) {
    EXPECT_EQ(RI_VecMath::vec_dsq(0, 0, 3, 4), 25);
    EXPECT_EQ(RI_VecMath::vec_distance(0, 0, 3, 4), 5);
    EXPECT_EQ(RI_VecMath::vec_dsq(1, 1, 1, 1), 0);
}

}  // namespace ri_matrices_test
