#pragma once
// A node of the union-find over the rings that marching squares has joined
// (RI_MarchingSquares): cells joined side by side share one span; cells
// joined one above the other unite theirs.
//
// Ownership: spare spans wait in `ri_pool`, threaded through `next`; during
// a run they sit on the run's span list, through the same link.

#include <cstdint>

#include "core/Object.h"

namespace rigid_impl::geom {

class RI_MarchSpan final : public core::Object {
public:
    RI_MarchSpan* parent = this;
    int32_t rank = 0;
    bool out = false;
    RI_MarchSpan* next = nullptr;

    static inline RI_MarchSpan* ri_pool = nullptr;

    void free() noexcept { parent = this; }
    void alloc() noexcept {
        out = false;
        rank = 0;
    }
    static RI_MarchSpan* take();
    static void giveBack(RI_MarchSpan* s) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
