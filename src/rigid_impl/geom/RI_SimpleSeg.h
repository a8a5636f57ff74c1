#pragma once
// An edge of a sweep line (RI_SimpleSweep) between two points, with the
// points that lie on it (ends included, ordered along x) and, while the sweep
// line cuts it, its neighbours in the sweep order and its node there.
//
// Ownership: spare edges wait in `ri_pool`, threaded through `next`, and
// keep their id and their (empty) `vertices` set there.

#include <cstdint>

#include "../util/RI_Set.h"
#include "RI_SimpleVert.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleSeg final : public core::Object {
public:
    RI_SimpleVert* left = nullptr;
    RI_SimpleVert* right = nullptr;
    util::RI_Set_RI_SimpleVert* vertices = nullptr;
    int32_t id = 0;
    RI_SimpleSeg* next = nullptr;
    RI_SimpleSeg* prev = nullptr;
    util::RI_Set_RI_SimpleSeg* node = nullptr;

    static inline RI_SimpleSeg* ri_pool = nullptr;

    RI_SimpleSeg();
    ~RI_SimpleSeg() override;

    static RI_SimpleSeg* get(RI_SimpleVert* left, RI_SimpleVert* right);
    static void giveBack(RI_SimpleSeg* s);
    static void clearPool() noexcept;

    void free();
    void alloc() noexcept {}
    // x first, then y.
    bool less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept;
};

}  // namespace rigid_impl::geom
