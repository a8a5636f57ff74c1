#pragma once
// A work vertex of polygon simplification (RI_Simplify): a copy of an input
// vertex in the circular work ring, with whether it stays (`flag`) and
// whether it must (`forced`).
//
// Ownership: the work ring owns its vertices for one call; spare ones wait
// in `ri_pool`, threaded through `next`.

#include "core/Object.h"

namespace rigid_impl::geom {

class RI_GeomVert;

class RI_SimplifyV final : public core::Object {
public:
    double x = 0;
    double y = 0;
    RI_SimplifyV* next = nullptr;
    RI_SimplifyV* prev = nullptr;
    bool flag = false;
    bool forced = false;

    static inline RI_SimplifyV* ri_pool = nullptr;

    void free() noexcept {}
    void alloc() noexcept {}
    // A work vertex at v's position, not flagged; `forced` is the caller's.
    static RI_SimplifyV* get(const RI_GeomVert* v);
    // Clears the links and pushes the vertex onto the free list.
    static void giveBack(RI_SimplifyV* v) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
