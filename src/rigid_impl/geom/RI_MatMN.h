#pragma once
// An m x n matrix of Floats, twin of the public rigid::geom::MatMN. The
// entries are stored row by row: entry (i, j) at index i*n + j.
//
// Not pooled: each public matrix makes its own. `outer` is a back pointer,
// cleared by the public matrix's destructor.

#include <cstdint>
#include <vector>

#include "core/Object.h"

namespace rigid::geom {
class MatMN;
}

namespace rigid_impl::geom {

class RI_MatMN : public core::Object {
public:
    // m*n zeros; none when that product is 0 or less.
    RI_MatMN(int32_t m, int32_t n);

    rigid::geom::MatMN* outer = nullptr;
    int32_t m;
    int32_t n;
    std::vector<double> x;
};

}  // namespace rigid_impl::geom
