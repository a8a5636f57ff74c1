/*
 * Gives access to a matrix of any size and derives transposes and products from it. The arithmetic
 * goes through x and setx, so both follow the same index rule and the same treatment of cells
 * outside the storage.
 */
#include "rigid/geom/MatMN.h"

#include "core/Error.h"
#include "core/Number.h"
#include "rigid_impl/util/RI_Cells.h"

namespace rigid::geom {

using rigid_impl::util::ri_cellAt;
using rigid_impl::util::ri_cellFor;
using rigid_impl::util::ri_cellIndex;

MatMN::MatMN(int32_t rows, int32_t cols) {
    auto t = core::make<rigid_impl::geom::RI_MatMN>(rows, cols);
    t->outer = this;
    ri_inner = std::move(t);
}

MatMN::~MatMN() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

double MatMN::x(int32_t row, int32_t col) const {
    // With 3 columns, row 0 column 3 is index 3, the same cell as row 1 column 0.
    const double* entry = ri_cellAt(ri_inner->x, ri_cellIndex(row, ri_inner->n, col));
    return entry ? *entry : 0;
}

double MatMN::setx(int32_t row, int32_t col, double value) {
    if (double* entry = ri_cellFor(ri_inner->x, ri_cellIndex(row, ri_inner->n, col))) *entry = value;
    // The argument is answered even when no cell was found to store it in.
    return value;
}

core::Ref<MatMN> MatMN::transpose() const {
    int32_t m = ri_inner->m;
    int32_t n = ri_inner->n;
    auto result = core::make<MatMN>(n, m);
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < n; ++j) result->setx(j, i, x(i, j));
    return result;
}

// A 2 x 3 matrix times a 3 x 1 matrix gives a 2 x 1 one. The sums go into a new matrix, so the
// argument may be this matrix itself.
core::Ref<MatMN> MatMN::mul(const core::Ref<MatMN>& matrix) const {
    if (!matrix) throw core::Error("Error: MatMN::mul needs a MatMN, not null");
    int32_t m = ri_inner->m;
    int32_t n = ri_inner->n;
    int32_t cols = matrix->ri_inner->n;
    auto result = core::make<MatMN>(m, cols);
    for (int32_t i = 0; i < m; ++i) {
        for (int32_t j = 0; j < cols; ++j) {
            double sum = 0;
            for (int32_t k = 0; k < n; ++k) sum += x(i, k) * matrix->x(k, j);
            result->setx(i, j, sum);
        }
    }
    return result;
}

// Rows a b and c d come out as { a b ; c d }.
std::string MatMN::toString() const {
    std::string text = "{ ";
    for (int32_t i = 0; i < ri_inner->m; ++i) {
        if (i > 0) text += "; ";
        for (int32_t j = 0; j < ri_inner->n; ++j) {
            text += core::formatFloat(x(i, j));
            text += ' ';
        }
    }
    text += '}';
    return text;
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::MatMN, "rigid.geom.MatMN", core::Object)
RI_FACADE_MAKER(rigid::geom::MatMN)
