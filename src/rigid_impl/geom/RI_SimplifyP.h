#pragma once
// A pending range of polygon simplification (RI_Simplify): the work vertices
// strictly after `min` and strictly before `max` along `next`, both ends
// staying. The names say nothing about their positions.
//
// Ownership: spare ranges wait in `ri_pool`, threaded through `next`; a
// pending range sits in the simplifier's stack.

#include "RI_SimplifyV.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimplifyP final : public core::Object {
public:
    RI_SimplifyP* next = nullptr;
    RI_SimplifyV* min = nullptr;
    RI_SimplifyV* max = nullptr;

    static inline RI_SimplifyP* ri_pool = nullptr;

    void free() noexcept {
        min = nullptr;
        max = nullptr;
    }
    void alloc() noexcept {}
    static RI_SimplifyP* get(RI_SimplifyV* min, RI_SimplifyV* max);
    static void giveBack(RI_SimplifyP* p) noexcept;
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::geom
