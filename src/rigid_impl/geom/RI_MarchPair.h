#pragma once
// What one cell of marching squares (RI_MarchingSquares) traced: up to two
// polygon rings with their point sets (full and reduced), the one that
// reaches the cell's right side, and, while cells are joined, the bottom
// anchor and the join sets of the rings.
//
// Ownership: spare records wait in `ri_pool`, threaded through `next`. The
// rings belong to the run until they are emitted.

#include <cstdint>

#include "RI_MarchSpan.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_MarchPair final : public core::Object {
public:
    RI_GeomVert* p1 = nullptr;
    int32_t key1 = 0;
    int32_t okey1 = 0;
    RI_GeomVert* p2 = nullptr;
    int32_t key2 = 0;
    int32_t okey2 = 0;
    RI_GeomVert* pr = nullptr;
    int32_t keyr = 0;
    int32_t okeyr = 0;
    RI_GeomVert* pd = nullptr;
    RI_MarchSpan* span1 = nullptr;
    RI_MarchSpan* span2 = nullptr;
    RI_MarchSpan* spanr = nullptr;
    RI_MarchPair* next = nullptr;

    static inline RI_MarchPair* ri_pool = nullptr;

    void free() noexcept {
        p1 = nullptr;
        p2 = nullptr;
        pr = nullptr;
        pd = nullptr;
        span1 = nullptr;
        span2 = nullptr;
        spanr = nullptr;
    }
    void alloc() noexcept {}
    static RI_MarchPair* take();
    static void giveBack(RI_MarchPair* p) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
