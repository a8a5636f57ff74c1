#pragma once
// A dense matrix of Floats with any number of rows and columns; the engine
// hands out constraint impulses in it.
//
// A facade over rigid_impl::geom::RI_MatMN, which stores the entries row by
// row. Element access does not test row and column against the size: the
// index is row * cols + col, so a column past the last reaches into the next
// row; reading outside the storage gives 0 and writing past its end grows it
// (the extra entries are seen only by `x`).
//
// Ownership: the matrix owns its twin; it is not pooled.

#include <cstdint>
#include <string>

#include "../../rigid_impl/geom/RI_MatMN.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::geom {

class MatMN : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_MatMN, MatMN> {
    CORE_CLASS(MatMN)
public:
    MatMN(int32_t rows = 0, int32_t cols = 0);
    ~MatMN() override;

    // ri_inner (the twin) comes from the base.

    int32_t get_rows() const { return ri_inner->m; }
    int32_t get_cols() const { return ri_inner->n; }
    double x(int32_t row, int32_t col) const;
    double setx(int32_t row, int32_t col, double value);
    core::Ref<MatMN> transpose() const;
    // This matrix times the argument; rows missing from the argument read as 0
    // and rows beyond this matrix's column count are ignored.
    core::Ref<MatMN> mul(const core::Ref<MatMN>& matrix) const;

    std::string toString() const override;
};

}  // namespace rigid::geom
