/*
 * Checks a matrix stored as one flat array, row by row: which slot an index pair reaches, what
 * happens outside the declared size, and how transpose, product and text come out. Test matrices
 * are mostly built by filled, whose value list runs in storage order, and results are compared
 * through toString.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "rigid/geom/MatMN.h"

namespace mat_mn_test {

using rigid::geom::MatMN;

core::Ref<MatMN> filled(int32_t rows, int32_t cols, std::initializer_list<double> values) {
    auto m = core::make<MatMN>(rows, cols);
    int32_t i = 0;
    for (double v : values) {
        m->setx(i / cols, i % cols, v);
        ++i;
    }
    return m;
}

TEST(MatMN, NewMatrixIsZeros) {
    auto m = core::make<MatMN>(2, 3);
    EXPECT_EQ(m->get_rows(), 2);
    EXPECT_EQ(m->get_cols(), 3);
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(m->x(i, j), 0);
    EXPECT_EQ(m->ri_inner->outer, m.get());
}

TEST(MatMN, IndexRunsRowByRowWithoutBoundsOnTheColumn) {
    auto m = filled(2, 3, {1, 2, 3, 4, 5, 6});
    // The slot is row * cols + column, so (0, 3) and (1, 0) both reach slot 3, and (1, 2) reaches
    // slot 5.
    EXPECT_EQ(m->x(0, 3), m->x(1, 0));
    EXPECT_EQ(m->x(1, 2), 6);
    EXPECT_EQ(m->ri_inner->x[5], 6);
    EXPECT_EQ(m->x(-1, 0), 0);
}

TEST(MatMN, WritingPastTheStorageGrowsItUnseen) {
    auto m = filled(2, 2, {1, 0, 0, 1});
    EXPECT_EQ(m->x(5, 5), 0);
    EXPECT_EQ(m->setx(5, 5, 7), 7);
    EXPECT_EQ(m->x(5, 5), 7);
    EXPECT_EQ(m->get_rows(), 2);
    EXPECT_EQ(m->toString(), "{ 1 0 ; 0 1 }");
    EXPECT_EQ(m->setx(-1, 0, 3), 3);
    // Slot 5 * 2 + 5 = 15 made the storage 16 long; the write at slot -2 returned its value
    // without growing it.
    EXPECT_EQ(m->ri_inner->x.size(), 16u);
}

TEST(MatMN, TransposeAndProduct) {
    auto a = filled(2, 3, {1, 2, 3, 4, 5, 6});
    auto t = a->transpose();
    EXPECT_EQ(t->get_rows(), 3);
    EXPECT_EQ(t->get_cols(), 2);
    EXPECT_EQ(t->toString(), "{ 1 4 ; 2 5 ; 3 6 }");

    auto column = filled(3, 1, {1, 0, -1});
    auto product = a->mul(column);
    EXPECT_EQ(product->get_rows(), 2);
    EXPECT_EQ(product->get_cols(), 1);
    // 1 * 1 + 3 * -1 = -2 and 4 * 1 + 6 * -1 = -2.
    EXPECT_EQ(product->toString(), "{ -2 ; -2 }");

    // Rows missing from the argument read as 0.
    EXPECT_EQ(filled(1, 2, {1, 2})->mul(filled(1, 1, {5}))->toString(), "{ 5 }");
    EXPECT_THROW(a->mul(nullptr), core::Error);
}

TEST(MatMN, Text) {
    EXPECT_EQ(filled(1, 3, {0.5, 2, 1.0 / 3})->toString(), "{ 0.5 2 0.3333333333 }");
    EXPECT_EQ(core::make<MatMN>(0, 4)->toString(), "{ }");
}

}  // namespace mat_mn_test
