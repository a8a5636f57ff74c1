#pragma once
// A point of a sweep line (RI_SimpleSweep): a ring vertex or a crossing
// point, with the set of points it is joined to by an edge piece (`links`)
// and its node in the decomposition's set of points.
//
// The toolkit does not use these records (see RI_SimpleSeg.h); they stay
// with the sweep's one-edge-at-a-time interface, with their pool.
//
// Ownership: spare points wait in `ri_pool`, threaded through `next`, and
// keep their id and their (empty) `links` set there. The sets that list a
// point hold references to it; the code that took it holds its own count
// until it gives the point back.

#include <cstdint>

#include "../util/RI_Set.h"
#include "core/Object.h"

namespace rigid_impl::geom {

class RI_SimpleVert final : public core::Object {
public:
    bool forced = false;
    double x = 0;
    double y = 0;
    util::RI_Set_RI_SimpleVert* links = nullptr;
    int32_t id = 0;
    RI_SimpleVert* next = nullptr;
    util::RI_Set_RI_SimpleVert* node = nullptr;
    // A crossing point made during a decomposition: the decomposition keeps
    // it until it ends and gives it back then, whoever else dropped it.
    bool made = false;

    static inline RI_SimpleVert* ri_pool = nullptr;

    RI_SimpleVert();
    ~RI_SimpleVert() override;

    static RI_SimpleVert* get(double x, double y);
    static void giveBack(RI_SimpleVert* v);
    static void clearPool() noexcept;
    // y first, then x.
    static bool less_xy(RI_SimpleVert* a, RI_SimpleVert* b) noexcept;
    static void swap_nodes(RI_SimpleVert* a, RI_SimpleVert* b) noexcept;

    void free();
    void alloc() noexcept {}
};

}  // namespace rigid_impl::geom
