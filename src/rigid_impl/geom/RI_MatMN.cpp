#include "rigid_impl/geom/RI_MatMN.h"

namespace rigid_impl::geom {

RI_MatMN::RI_MatMN(int32_t m_, int32_t n_) : m(m_), n(n_) {
    // Sizes come from programs unchecked; the product is taken in 64 bits so
    // that it cannot overflow, and a negative one means no entries.
    int64_t count = static_cast<int64_t>(m_) * static_cast<int64_t>(n_);
    if (count > 0) x.assign(static_cast<size_t>(count), 0.0);
}

}  // namespace rigid_impl::geom
