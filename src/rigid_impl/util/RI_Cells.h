#pragma once
// Cell access of the engine's flat row-major stores (the grids of RIArray2,
// the entries of a general matrix): cell (row, col) of a store `width` cells
// wide lies at index row * width + col.
//
// The index is the only check: a column of `width` or more reaches into the
// next row. It is computed in 32-bit wrapping arithmetic, so huge coordinates
// give some index rather than overflow. Reading outside the store gives the
// empty value; writing past its end grows it with empty cells, and writing at
// a negative index stores nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Number.h"

namespace rigid_impl::util {

inline int32_t ri_cellIndex(int32_t row, int32_t width, int32_t col) noexcept {
    return core::wrapAdd(core::wrapMul(row, width), col);
}

// The cell at the index, or null outside the store.
template <class S>
const S* ri_cellAt(const std::vector<S>& cells, int32_t index) noexcept {
    if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(index)];
}

// The cell at the index, the store grown to hold it (new cells empty); null
// for a negative index.
template <class S>
S* ri_cellFor(std::vector<S>& cells, int32_t index) {
    if (index < 0) return nullptr;
    const auto at = static_cast<std::size_t>(index);
    if (at >= cells.size()) cells.resize(at + 1);
    return &cells[at];
}

}  // namespace rigid_impl::util
